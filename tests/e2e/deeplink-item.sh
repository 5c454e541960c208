#!/usr/bin/env bash
# A person in another app opens tesvane://item/<id> of the demo catalogue: the app comes to the front and the
# home screen pages to that wallpaper. An unknown link changes nothing.
#   deeplink-item.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
env_file=${TESVANE_SERVER_DATA:-$source_dir/server/.data}/env
[[ -f $env_file ]] || { echo "e2e: no server env file at $env_file (is the server running?)" >&2; exit 1; }
bash "$source_dir/server/tesvane-server" seed >/dev/null || { echo "e2e: seeding the demo catalogue failed" >&2; exit 1; }
rm -rf -- "$home"
mkdir -p -- "$home"
fail() { echo "e2e: $*" >&2; echo "e2e: the device home is kept in $home" >&2; exit 1; }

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
