#!/usr/bin/env bash
# The real app launched twice on a fresh home against the local server: the launch order, the stored
# defaults, the drawer with the home screen filled from the demo catalogue, the menu opened and closed; then a
# second launch with the server out of reach shows the cached catalogue.
#   launch.sh <tesvane executable> <home folder>
set -euo pipefail
exe=$1 home=$2
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
env_file=${TESVANE_SERVER_DATA:-$source_dir/server/.data}/env
[[ -f $env_file ]] || { echo "e2e: no server env file at $env_file" >&2; exit 1; }
bash "$source_dir/server/tesvane-server" seed >/dev/null
rm -rf -- "$home"
mkdir -p -- "$home"
source "$(dirname "$0")/lib.sh"
# No ad fills: the second launch's start interstitial would cover the cached list it looks for.
e2e_use_pinned_demo_settings "$home/settings.json" SimulatedAdFillRate=0
fail() { echo "e2e launch: $1" >&2; echo "--- output:" >&2; cat "$2" >&2; echo "e2e: the device home is kept in $home" >&2; exit 1; }
expect() { grep -qF -- "$2" "$3" || fail "$1 (no \"$2\")" "$3"; }

first=$home/first.out
# A first launch: the user allows personalised ads in the consent popup and skips the tutorial.
printf '%s\n' 'wait 5' 'answer Ask App Not to Track' 'tap popupOK' 'wait 1' 'tap tutorialSkip' 'wait 1' 'screen' 'tap leftMenuButton' 'wait 1' 'screen' 'tap shortcutMenu' 'wait 1' 'screen' \
  'defaults' 'events' | "$exe" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --script - >"$first" 2>&1 ||
  fail "the first launch failed" "$first"
# Standard input is the prompt, which goes on after a refused line: each must have run.
grep -q '^error: ' "$first" && fail "a line was refused" "$first"
expect "launch order" "launch: audio session, social SDK, logger, firebase, badge, defaults, rating prompt off, quick actions, status bar, parse, ad SDK, session start, promos, window, launch trace, local notifications, push, push observer" "$first"
for key in first kAutoHideTheCounter kAppRunCount userSaves1 userReloads kConsentGDRP kShowTutorial; do expect "defaults" "$key" "$first"; done
expect "session start event" "session_start" "$first"
expect "the drawer" "#sideDrawer" "$first"
expect "the centre stack" "#centerStack" "$first"
expect "the home screen" "#homeScreen" "$first"
expect "the list filled from the catalogue" '"Wallpaper Wp' "$first"
expect "the menu open with its shortcut stack" "Button #shortcutMenu" "$first"
expect "the dimming over the centre" "#drawer.dimming" "$first"
# Closed again: the menu button is back in place and fully shown.
expect "the menu closed" "Button #leftMenuButton (13," "$first"
[[ $(grep -c '#drawer.dimming' "$first") == 1 ]] || fail "the menu did not close" "$first"
grep -q 'kConsentGDRP.*1' "$first" || fail "the consent stored as allowed" "$first"
# The paired watch's app is newly installed: its empty lists are no fault, and nothing about them is said.
! grep -F 'watch: ' "$first" >&2 || fail "the synchronisation with a new watch app printed a complaint" "$first"

# Second launch: the server's address points nowhere, so only the cached catalogue can fill the list.
offline=$home/offline.env
sed -E 's#^(TESVANE_SERVER_URL|SERVER_URL|PARSE_SERVER_URL)=.*#\1=http://127.0.0.1:9/parse/tesvane-new#' "$env_file" >"$offline"
second=$home/second.out
printf '%s\n' 'network off' 'wait 5' 'screen' 'defaults' | "$exe" --home "$home/device" --virtual-time --clock +30d --settings "$offline" --script - >"$second" 2>&1 ||
  fail "the second launch failed" "$second"
grep -q '^error: ' "$second" && fail "a line was refused" "$second"
expect "the cached catalogue" '"Wallpaper Wp' "$second"
grep -q 'kAppRunCount.*2' "$second" || fail "the second launch counts 2" "$second"
rm -rf -- "$home"
echo "e2e launch: passed"
