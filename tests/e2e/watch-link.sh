#!/usr/bin/env bash
# The companion watch, played by the driver, talks to the running app: asked again to synchronise, the phone
# adopts the watch's list and merges its favourites; the watch scrolls the phone's list, reads the visible
# row, switches the phone to a category, saves a wallpaper's watch-sized image into the photo library, and
# favourites and shares the wallpaper on screen. A malformed message changes nothing.
#   watch-link.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

{
  e2e_past_first_run
  cat <<'SCRIPT'
# The watch's answers to the synchronisation that its choice of the first row starts again.
watch reply {"data": ["Wp00000012", "Wp00000011", "Wp00000010"]}
watch reply {"data": 0}
watch reply {"favorites": ["Wp00000011", "Wp00000007", "NoSuchId"]}
watch post {"request": 6, "row": 0, "section": 0}
wait 4
watch send {"request": 3, "1": ""}
watch send {"request": 4, "1": ""}
watch post {"request": 2, "data": 2}
wait 2
watch send {"request": 1}
watch send {"request": "2", "data": 0}
watch post {"request": 99}
wait 1
watch send {"request": 1}
watch post {"request": 6, "row": 0, "section": 2}
wait 2
watch send {"request": 3, "1": ""}
watch send {"request": 10, "id": "Wp00000012"}
wait 1
answer Allow Access to All Photos
wait 3
watch post {"request": 8}
wait 1
watch send {"request": 4, "1": ""}
watch post {"request": 9}
wait 1
log sharing
photos
watch log
quit
SCRIPT
} >"$home/app.tvs"
out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --script "$home/app.tvs" 2>&1) ||
  fail "the app's script failed: $out"
echo "$out"
expect() { grep -qF -- "$1" <<<"$out" || fail "$2"; }
expect 'phone replied {"data":["Wp00000012","Wp00000011","Wp00000010"]}' "the phone did not adopt the watch's list"
expect 'phone replied {"favorites":["Wp00000011","Wp00000007"]}' "the watch's favourites were not merged"
[[ $(grep -cF 'phone replied {"data":2}' <<<"$out") == 2 ]] ||
  fail "the watch's scroll did not move the phone's list, or a malformed message moved it"
expect 'watch: ignored ("request" is not an integer)' "a malformed message was not refused"
expect 'watch: ignored (unknown request 99)' "an unknown request was not refused"
lists=$(grep -F 'phone replied {"data":["' <<<"$out" || true)
[[ $(wc -l <<<"$lists") == 2 && $(head -1 <<<"$lists") != $(tail -1 <<<"$lists") ]] ||
  fail "the watch's choice of a category did not change the phone's list: $lists"
# The favourite pressed from the watch is the category's first wallpaper, the one on screen, newest first.
expect 'phone replied {"favorites":["Wp00000008","Wp00000011","Wp00000007"]}' "the watch's favourite did not reach the pager"
expect 'sheet items: Look at this wallpaper from Tesvane | file://' "the watch's share did not open the share sheet with the image"
# The watch-sized image of the seeded catalogue is 312x390.
grep -qE '^  photo .* 312x390 ' <<<"$out" || fail "the watch-sized image is not in the photo library"
rm -rf -- "$home"
