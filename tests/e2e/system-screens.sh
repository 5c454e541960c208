#!/usr/bin/env bash
# A person meets the system's own screens with the demo's settings: the tracking prompt takes every touch until
# answered; the consent popup's "Privacy Policy" opens the in-app browser, left by Done with the popup still up;
# the share sheet offers its activities and leaves when one is chosen; Info's privacy page, the developer's apps
# (a page the local server answers), the support mail (to the demo's address, sent) and About (which names it).
#   system-screens.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"
e2e_use_pinned_demo_settings "$home/settings.json"
support=$(sed -n 's/^ *"SupportEmail": *"\([^"]*\)".*/\1/p' "$TESVANE_SETTINGS")
[[ -n $support ]] || fail "the demo's settings name no support address"

# Read from standard input, the driver goes on after a refused line, so each refusal is seen in the output.
cat >"$home/app.tvs" <<'SCRIPT'
ads no-fill
wait 5
tap popupOK
answer Ask App Not to Track
tap "Privacy Policy"
wait 1
screen
answer Done
wait 1
screen
tap popupOK
wait 1
tap tutorialSkip
wait 4
tap saveButton
wait 1
answer Continue
wait 1
tap leftMenuButton
answer Allow Access to All Photos
wait 5
tap shareButton
wait 1
screen
answer Save Image
wait 1
screen
tap leftMenuButton
wait 1
tap Info
wait 1
tap info.privacy
wait 1
answer Done
wait 1
tap info.developerApps
wait 1
tap info.mail
wait 1
screen
answer Send
wait 1
tap info.about
wait 1
screen
log safari
quit
SCRIPT
out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" <"$home/app.tvs" 2>&1) ||
  fail "the app failed: $out"
echo "$out"
# One file a screen dump, in order.
awk -v dir="$home" '
  /^SystemPrompt / { if (!prompt) n++; prompt = 1; dump = 1; print > (dir "/screen" n); next }
  /^Window / { if (!prompt) n++; prompt = 0; dump = 1; print > (dir "/screen" n); next }
  /^ / { if (dump) print > (dir "/screen" n); next }
  { dump = 0; prompt = 0 }' <<<"$out"
expect() { grep -qF -- "$2" <<<"$out" || fail "$1 (no \"$2\")"; }
expect "a tap under the tracking prompt is refused" \
  "touch: a system prompt is on top and takes every touch until answered: SystemPrompt \"Allow “Tesvane” to track"
expect "a tap under the Photos prompt is refused" \
  "touch: a system prompt is on top and takes every touch until answered: SystemPrompt \"“Tesvane” Would Like to Access Your Photos\""
grep -q '#safariView' "$home/screen1" || fail "the consent popup's link opened no browser"
grep -q 'Button #safariDone .*"Done"' "$home/screen1" || fail "the browser shows no Done"
grep -q '/legal/privacy.html' "$home/screen1" || fail "the browser does not show the privacy page"
grep -q '#safariView' "$home/screen2" && fail "Done did not close the browser"
grep -q '#popupOK' "$home/screen2" || fail "the consent popup did not stay while the browser was up"
for activity in message mail copy saveImage; do
  grep -q "#activity.$activity" "$home/screen3" || fail "the share sheet does not offer $activity"
done
grep -q '#activityCancel .*"Cancel"' "$home/screen3" || fail "the share sheet shows no Cancel"
expect "the chosen activity reaches the sheet's completion" "share sheet: com.apple.UIKit.activity.SaveToCameraRoll"
grep -q '#activitySheet' "$home/screen4" && fail "the share sheet stayed after an activity was chosen"
expect "the developer's apps open" "open URL http://media.localhost:"
developer=$(grep -o 'open URL http://media.localhost:[^ ]*/legal/developer.html' <<<"$out" | head -n1 | cut -d' ' -f3)
[[ -n $developer ]] || fail "Developer Apps opened no page of the local server"
curl -fsS --max-time 5 "$developer" | grep -q '<h1>' || fail "the local server does not answer $developer"
grep -q "Label #mailTo .*\"To: $support\"" "$home/screen5" || fail "the support mail has no recipient"
grep -q '#mailSend .*"Send"' "$home/screen5" || fail "the mail shows no Send"
expect "Send sends the mail" "mail: sent to $support"
grep -q '#mailComposeView' "$home/screen6" && fail "the mail stayed after Send"
grep -q "write to $support\." "$home/screen6" || fail "About does not name the support address"
rm -rf -- "$home"
echo "e2e system-screens: passed"
