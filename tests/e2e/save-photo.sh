#!/usr/bin/env bash
# A person saves the wallpaper on screen: the app asks through its own "PhotoAccess" popup, then the system
# asks (its prompt on top of the screen dump), and the wallpaper lands in the album "Tesvane" of the photo library; a share afterwards offers it.
#   save-photo.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

{
  e2e_past_first_run
  cat <<'SCRIPT'
wait 4
tap saveButton
wait 1
answer Continue
wait 1
screen
answer Allow Access to All Photos
wait 5
photos
defaults
log sharing
quit
SCRIPT
} >"$home/app.tvs"
out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --script "$home/app.tvs" 2>&1) ||
  fail "the app's script failed: $out"
echo "$out"
# The system's prompt is what is on top, with its buttons, until it is answered.
grep -qF 'SystemPrompt "“Tesvane” Would Like to Access Your Photos" buttons=[Select Photos...|Allow Access to All Photos|Don'"'"'t Allow]' <<<"$out" ||
  fail "the Photos prompt is not on top of the screen dump"
grep -q '^album "Tesvane" .*: 1 asset(s)' <<<"$out" || fail "no wallpaper in the album Tesvane"
grep -q '^  photo .*x.* .*\.jpg' <<<"$out" || fail "the album's asset is not a stored photo"
grep -q 'kSavesImageCount.*1' <<<"$out" || fail "the save was not counted"
rm -rf -- "$home"
echo "e2e save-photo: passed"
