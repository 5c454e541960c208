#!/usr/bin/env bash
# A person opens tesvane://item/<id> of the demo catalogue while the app is in front (from the Today view or
# another app's banner): the app passes through resign-active and become-active, as a device does, and the
# home screen pages to that wallpaper at once. A link the app does not know, or one naming no known
# wallpaper, changes nothing and says so on the console.
#   deeplink-item.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

cat >"$home/app.tvs" <<'SCRIPT'
wait 5
open-url tesvane://item/Wp00000012
screen
open-url tesvane://nowhere/Wp00000003
wait 3
screen
open-url tesvane://item/NoSuchWallpaper
wait 3
screen
quit
SCRIPT
out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --script "$home/app.tvs") ||
  fail "the app's script failed: $out"
echo "$out"
grep -q "Deep link accepted: tesvane://item/Wp00000012" <<<"$out" || fail "no console line for the accepted link"
grep -q "Deep link ignored (unknown host): tesvane://nowhere/Wp00000003" <<<"$out" ||
  fail "no console line for the unknown link"
grep -q 'Deep link names no known wallpaper: "NoSuchWallpaper"' <<<"$out" ||
  fail "no console line for the link that names no known wallpaper"
# The page on screen is the one whose frame starts at x=0 of the visible area; the dump names the record of each page.
# The first dump follows the link with no wait: the link is performed as the app becomes active again.
pages=$(grep -o '"Wallpaper Wp[0-9]*"' <<<"$out" || true)
[[ $(head -1 <<<"$pages") == '"Wallpaper Wp00000012"' ]] || fail "the link did not bring Wp00000012 on screen: $pages"
[[ $(sed -n 2p <<<"$pages") == '"Wallpaper Wp00000012"' ]] || fail "an unknown link moved the home screen: $pages"
rm -rf -- "$home"
