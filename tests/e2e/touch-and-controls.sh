#!/usr/bin/env bash
# A person's hands in the side menu: its tabs switch by a tap, About shows its title and text and leads back
# to Info by the bar's back button, and the cache limit is chosen on its picker. Developer lines stay off
# the console unless --verbose.
#   touch-and-controls.sh <tesvane> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

{
  e2e_past_first_run
  cat <<'SCRIPT'
wait 4
tap point:33,777
wait 1
tap Settings
wait 1
screen
tap settings.memoryManagement
wait 1
drag settings.cacheLimit 1
tap Info
wait 1
tap info.about
wait 1
screen
tap back
wait 1
screen
tap Categories
wait 1
screen
defaults
SCRIPT
} >"$home/menu.tvs"
out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --script "$home/menu.tvs" 2>&1) ||
  fail "the app's menu script failed: $out"
echo "$out"
grep -q 'TabBar .*items=\[Settings\]|Info|Categories' <<<"$out" || fail "a tap on Settings did not switch to its tab"
grep -q 'kCurrentCacheSize = 500' <<<"$out" || fail "the picker did not set the cache limit to 500 MB"
grep -q 'kLastPickerSize = 2' <<<"$out" || fail "the picker's row was not kept"
grep -q 'picker selected 500 MB' <<<"$out" || fail "the choice did not go through the picker's delegate"
grep -q 'NavigationBar .*' <<<"$out" || fail "About shows no navigation bar"
grep -q 'Label .*"About"' <<<"$out" || fail "About's bar has no title"
grep -q 'Button #back .*"Back"\|Button #back' <<<"$out" || fail "About's bar has no back button"
grep -q 'WebView #about.page .*"Tesvane\\nStill and live wallpapers' <<<"$out" || fail "About's text is not in the dump"
grep -q 'TabBar .*items=Settings|Info|\[Categories\]' <<<"$out" || fail "a tap on Categories did not switch back"

# Developer lines (the top lists' keys) show with --verbose only; the app's other lines always do.
printf 'wait 5\nquit\n' >"$home/quiet.tvs"
rm -rf -- "$home/device"
quiet=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --script "$home/quiet.tvs" 2>&1) ||
  fail "the quiet run failed: $quiet"
rm -rf -- "$home/device"
loud=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --verbose --script "$home/quiet.tvs" 2>&1) ||
  fail "the verbose run failed: $loud"
for line in '^--------- kTop100' '^activationDidCompleteWith ' '^deinit!!'; do
  grep -q "$line" <<<"$quiet" && fail "a developer line ($line) showed without --verbose"
  grep -q "$line" <<<"$loud" || fail "--verbose did not show the developer line $line"
done
grep -q '^launch: ' <<<"$quiet" || fail "the app's own lines went missing without --verbose"
rm -rf -- "$home"
echo "e2e touch-and-controls: passed"
