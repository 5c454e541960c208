#!/usr/bin/env bash
# Quits the host at many moments of its start-up and first sync, on the real clock against the local server:
# every run must end by itself, with status 0 and without a sanitizer report.
#   quit-moments.sh <tesvane executable> <scratch folder>
set -euo pipefail
# No app settings of the demo's: the runs are the tests' own.
export TESVANE_SETTINGS=
exe=$1 scratch=$2
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
env_file=${TESVANE_SERVER_DATA:-$source_dir/server/.data}/env
[[ -f $env_file ]] || { echo "e2e: no server env file at $env_file (is the server running?)" >&2; exit 1; }
rm -rf -- "$scratch"
mkdir -p -- "$scratch"

# A moment: the commands before `quit` (blank: at once). "eof" quits by the end of the script, "prompt" by the
# end of standard input at the prompt.
moments=("" "wait 0.01" "wait 0.05" "wait 0.1" "wait 0.2" "wait 0.3" "wait 0.5" "wait 0.8" "wait 1.2" "wait 2"
  "wait 0.2|network off|wait 0.1" "wait 0.1|rotate landscape-left|screen" "eof" "prompt")
failures=0
n=0
for moment in "${moments[@]}"; do
  n=$((n + 1))
  home=$scratch/home-$n
  script=$scratch/script-$n.tvs
  if [[ $moment == eof || $moment == prompt ]]; then
    printf 'wait 0.1\n' >"$script"
  else
    { [[ -n $moment ]] && tr '|' '\n' <<<"$moment"; echo quit; } >"$script"
  fi
  input=(--script "$script")
  [[ $moment == prompt ]] && input=()
  status=0
  # A hang is the fault this looks for: a run may take a few seconds under the sanitizers, not a minute.
  timeout -k 5 60 "$exe" --home "$home" --settings "$env_file" "${input[@]}" <"$script" \
    >"$scratch/out-$n.txt" 2>"$scratch/err-$n.txt" || status=$?
  if ((status != 0)) || grep -q 'Sanitizer\|runtime error' "$scratch/err-$n.txt"; then
    echo "e2e: quitting at \"${moment:-launch}\" ended with status $status" >&2
    ((status == 124)) && echo "  (it hung)" >&2
    tail -n 30 "$scratch/err-$n.txt" >&2
    failures=$((failures + 1))
  fi
done
if ((failures)); then
  echo "e2e: $failures of ${#moments[@]} quits failed; outputs kept in $scratch" >&2
  exit 1
fi
rm -rf -- "$scratch"
echo "quit at ${#moments[@]} moments: every run ended cleanly"
