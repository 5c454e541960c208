#!/usr/bin/env bash
# The demo's first session (host/demo/first-session.tvs, with the demo's settings) runs through on the virtual
# clock and leaves no system prompt open: the tracking prompt on the first screen is answered.
#   demo-session.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"
e2e_use_pinned_demo_settings "$home/settings.json"
out=$("$app" --home "$home/device" --virtual-time --settings "$env_file" --script "$source_dir/host/demo/first-session.tvs" 2>&1) ||
  fail "the demo's session failed: $out"
echo "$out"
# Every screen after the first: no prompt on top.
after=$(awk 'seen { print } /^Window / { seen = 1 }' <<<"$out")
grep -q '^SystemPrompt ' <<<"$after" && fail "the demo leaves a system prompt open: $(grep '^SystemPrompt ' <<<"$after")"
grep -q '^SystemPrompt "Allow “Tesvane” to track' <<<"$out" || fail "the demo's first screen no longer shows the tracking prompt"
grep -q 'album "Tesvane" .*: 1 asset(s)' <<<"$out" || fail "the demo's saved wallpaper is not in the album"
rm -rf -- "$home"
echo "e2e demo-session: passed"
