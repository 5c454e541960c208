#!/usr/bin/env bash
# The grid as the home screen: launched with --home-screen grid, a person chooses the third thumbnail of the
# first row, sees that wallpaper full screen, and swipes down back to the grid.
#   grid-home.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

{
  e2e_past_first_run
  cat <<'SCRIPT'
screen
tap point:312,130
wait 2
screen
swipe down
wait 2
screen
quit
SCRIPT
} >"$home/app.tvs"
out=$("$app" --home "$home/device" --home-screen grid --virtual-time --clock +30d --settings "$env_file" \
  --script "$home/app.tvs") || fail "the app's script failed: $out"
echo "$out"
# One file a screen dump: 1 the grid, 2 after the choice, 3 after the swipe down.
awk -v dir="$home" '/^Window /{n++} n{print > (dir "/screen" n)}' <<<"$out"
for n in 1 2 3; do [[ -f $home/screen$n ]] || fail "screen dump $n is missing"; done
cells='^ *(NewWallpapersCollectionViewCell|NewLiveWallpapersCollectionViewCell) '
# The page the user lands on is the dump's first page; the grid's third cell is the first row's last.
grep -q '#gridScreen' "$home/screen1" || fail "the home screen is not the grid"
(($(grep -Ec "$cells" "$home/screen1") >= 6)) || fail "the grid shows fewer than two rows"
chosen=$(grep -E "$cells" "$home/screen1" | sed -n 3p | grep -o '"[^"]*"$') || fail "no third thumbnail"
! grep -q '#gridScreen' "$home/screen2" || fail "choosing a thumbnail left the grid on screen"
shown=$(grep -E "$cells" "$home/screen2" | head -1 | grep -o '"[^"]*"$') || fail "the pager shows no page"
[[ $shown == "$chosen" ]] || fail "the pager opened on $shown instead of $chosen"
grep -q '#gridScreen' "$home/screen3" || fail "the swipe down did not bring the grid back"
rm -rf -- "$home"
