#!/usr/bin/env bash
# A person in another app opens tesvane://item/<id> of the demo catalogue: the app comes to the front and the
# home screen pages to that wallpaper. An unknown link changes nothing.
#   deeplink-item.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

cat >"$home/app.tvs" <<'SCRIPT'
wait 5
background
open-url tesvane://item/Wp00000012
wait 3
screen
background
open-url tesvane://nowhere/Wp00000003
wait 3
screen
quit
SCRIPT
out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --script "$home/app.tvs") ||
  fail "the app's script failed: $out"
echo "$out"
# The page on screen is the one whose frame starts at x=0 of the visible area; the dump names the record of each page.
pages=$(grep -o '"Wallpaper Wp[0-9]*"' <<<"$out" || true)
[[ $(head -1 <<<"$pages") == '"Wallpaper Wp00000012"' ]] || fail "the link did not bring Wp00000012 on screen: $pages"
[[ $(tail -1 <<<"$pages") == '"Wallpaper Wp00000012"' ]] || fail "an unknown link moved the home screen: $pages"
rm -rf -- "$home"
