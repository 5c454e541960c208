#!/usr/bin/env bash
# A first run on a device set to Russian, against a remote configuration that sends no texts for the tutorial:
# the app's own texts are on screen, and all of them read in Russian. Every tutorial page and its skip button,
# the blur editor and the secret wallpaper's cover (the fifth page) are compared with their expected screens.
# The demo catalogue and its remote configuration are seeded again afterwards.
#   first-run-russian.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"
trap 'bash "$server" seed >/dev/null || echo "e2e: seeding the demo catalogue again failed" >&2' EXIT

# The server reads its remote-configuration document afresh on every request.
config=$(dirname "$env_file")/remote-config.json
python3 - "$config" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    config = json.load(f)
kept = {"onboarding_disable_skip", "onboarding_start_delay", "onboarding_instructions_video_url"}
config = {k: v for k, v in config.items() if not k.startswith("onboarding_") or k in kept}
with open(path, "w") as f:
    json.dump(config, f, indent=2)
PY

# The consent is answered by the service (a request from outside the region), so the tutorial comes at once.
printf '{"ConsentRegion": "outside"}\n' >"$home/settings.json"
export TESVANE_SETTINGS=$home/settings.json
expected=$(cd "$(dirname "$0")" && pwd)
cat >"$home/walk.tvs" <<WALK
wait 5
answer Ask App Not to Track
expect-screen $expected/first-run-russian-welcome.screen
tap tutorialNext
wait 1
tap tutorialNext
wait 1
expect-screen $expected/first-run-russian-notifications.screen
tap tutorialNotNow
wait 1
expect-screen $expected/first-run-russian-done.screen
tap tutorialNext
wait 1
tap blurButton
wait 1
expect-screen $expected/first-run-russian-blur.screen
tap blurClose
wait 1
swipe left
wait 2
swipe left
wait 2
swipe left
wait 2
swipe left
wait 2
expect-screen $expected/first-run-russian-secret.screen
WALK
out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --locale ru_RU \
  --script "$home/walk.tvs" 2>&1) || fail "the walk failed: $out"
rm -rf -- "$home"
