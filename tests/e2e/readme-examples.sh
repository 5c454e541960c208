#!/usr/bin/env bash
# The driver lines the README gives as examples (its ```tvs blocks) run as written, each from the home screen of
# a first launch a person has taken past the tracking prompt, the consent popup and the tutorial.
#   readme-examples.sh <tesvane executable> <home folder>
set -euo pipefail
app=$1 home=$2
source "$(dirname "$0")/lib.sh"
e2e_begin "$home"

awk -v dir="$home" '/^ *```tvs *$/ { n++; on = 1; next } /^ *```/ { on = 0 } on { sub(/^ +/, ""); print > (dir "/block" n ".tvs") }' \
  "$source_dir/README.md"
blocks=("$home"/block*.tvs)
[[ -f ${blocks[0]} ]] || fail "the README has no tvs example"
for block in "${blocks[@]}"; do
  name=$(basename "$block" .tvs)
  { e2e_past_first_run; echo 'wait 4'; cat "$block"; echo 'defaults'; } >"$home/$name-run.tvs"
  rm -rf -- "$home/device"
  out=$("$app" --home "$home/device" --virtual-time --clock +30d --settings "$env_file" --script "$home/$name-run.tvs" 2>&1) ||
    fail "the README's example $name does not run as written: $(cat "$block") -> $out"
  echo "$out"
  # What each example says it does.
  if grep -q 'drag settings.cacheLimit 1' "$block"; then
    grep -q 'picker selected 500 MB' <<<"$out" || fail "the README's picker example did not choose 500 MB"
    grep -q 'kCurrentCacheSize = 500' <<<"$out" || fail "the README's picker example did not store 500 MB"
  fi
done
rm -rf -- "$home"
echo "e2e readme-examples: passed (${#blocks[@]} examples)"
