#!/usr/bin/env bash
# A first launch inside the server's maintenance window: nothing is cached, so the "Maintenance" alert counts the
# time left down each second and no catalogue query is made. The demo catalogue is seeded again afterwards.
#   maintenance.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
# The window runs from a minute ago to an hour ahead of the real clock, so the device keeps the real clock.
e2e_begin "$home" --maintenance
trap 'bash "$server" seed >/dev/null || echo "e2e: seeding the demo catalogue again failed" >&2' EXIT

printf 'wait 5\nscreen\nwait 1\nscreen\nquit\n' >"$home/app.tvs"
out=$("$app" --home "$home/device" --virtual-time --settings "$env_file" --script "$home/app.tvs") ||
  fail "the app's script failed: $out"
echo "$out"
grep -q '"Maintenance"' <<<"$out" || fail "no Maintenance alert on screen"
# hours:minutes:seconds left, one second less in the second dump
mapfile -t left < <(grep -oE '\b[0-9]{2}:[0-9]{2}:[0-9]{2}\b' <<<"$out")
((${#left[@]} >= 2)) || fail "the alert shows no time left: ${left[*]:-none}"
first=${left[0]} last=${left[-1]}
secs() { IFS=: read -r h m s <<<"$1"; echo $((10#$h * 3600 + 10#$m * 60 + 10#$s)); }
(($(secs "$first") - $(secs "$last") == 1)) || fail "the countdown did not move by one second: $first then $last"
if grep -q '"Wallpaper Wp' <<<"$out"; then fail "the catalogue was loaded inside the maintenance window"; fi
rm -rf -- "$home"
