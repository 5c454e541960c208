#!/usr/bin/env bash
# The host's options as a new user meets them: each mistake exits with status 2 and a line saying what is
# wrong, before anything is made on disk; the driver says so when a command reaches nothing.
#   host-options.sh <tesvane executable> <scratch folder>
set -euo pipefail
# No app settings of the demo's: the runs are the tests' own.
export TESVANE_SETTINGS=
exe=$1 scratch=$2
rm -rf -- "$scratch"
mkdir -p -- "$scratch/folder"
: >"$scratch/no-server.env"
printf 'quit\n' >"$scratch/quit.tvs"
printf 'quick-action no-such-action\n' >"$scratch/quick-action.tvs"
printf 'tap point:5000,5000\n' >"$scratch/tap-nowhere.tvs"

failures=0
n=0
# expect <status> <fragment of the output> <arguments...>: runs the host on a home that must not be made
# when the status is 2; its standard input is the file named by $input (none: empty).
expect() {
  local want=$1 fragment=$2
  shift 2
  n=$((n + 1))
  local home=$scratch/home-$n status=0
  # On the virtual clock: what a run prints must not hang on how fast a loaded machine gets through start-up
  # (quitting on the real clock is quit-moments.sh's business).
  timeout -k 5 60 "$exe" --home "$home" --virtual-time "$@" <"${input:-/dev/null}" >"$scratch/out-$n.txt" 2>&1 ||
    status=$?
  local problem=
  if ((status != want)); then
    problem="status $status, expected $want"
  elif ! grep -qF -- "$fragment" "$scratch/out-$n.txt"; then
    problem="no line with: $fragment"
  elif ((want == 2)) && [[ -e $home ]]; then
    problem="the home was made before the options were checked"
  elif grep -q 'Sanitizer\|runtime error' "$scratch/out-$n.txt"; then
    problem="a sanitizer report"
  fi
  if [[ -n $problem ]]; then
    echo "e2e: tesvane $*: $problem" >&2
    sed 's/^/  | /' "$scratch/out-$n.txt" | tail -n 20 >&2
    failures=$((failures + 1))
  fi
}

settings=(--settings "$scratch/no-server.env")
expect 2 "--no-such-option" --no-such-option
expect 2 "cannot read the script $scratch/missing.tvs: No such file or directory" "${settings[@]}" \
  --script "$scratch/missing.tvs"
expect 2 "cannot read the script $scratch/folder: it is a directory" "${settings[@]}" --script "$scratch/folder"
expect 2 "cannot read the settings file $scratch/folder: it is a directory" --settings "$scratch/folder" \
  --script "$scratch/quit.tvs"
expect 2 "cannot read the settings file $scratch/missing.env: No such file or directory" \
  --settings "$scratch/missing.env" --script "$scratch/quit.tvs"
expect 2 'unknown locale "xx_YY"; give a language and region such as en_US or pt_BR (--list-locales lists them)' \
  "${settings[@]}" --locale xx_YY --script "$scratch/quit.tvs"
expect 2 'unknown device "Nokia 3310"' "${settings[@]}" --device "Nokia 3310" --script "$scratch/quit.tvs"
expect 2 'unknown time zone "Mars/Olympus"' "${settings[@]}" --time-zone Mars/Olympus --script "$scratch/quit.tvs"
expect 0 "no server settings" "${settings[@]}" --locale pt_BR --script "$scratch/quit.tvs"
expect 2 "--home-screen: mosaic not in {pager,grid}" "${settings[@]}" --home-screen mosaic --script "$scratch/quit.tvs"
printf '[true]\n' >"$scratch/list.json"
printf '{"kAutoHideTheCounter": null}\n' >"$scratch/null.json"
printf '{"kAutoHideTheCounter": fal' >"$scratch/cut.json"
printf '{"first": true, "kAutoHideTheCounter": false}\n' >"$scratch/defaults.json"
expect 2 "cannot read the defaults file $scratch/missing.json: No such file or directory" "${settings[@]}" \
  --defaults "$scratch/missing.json" --script "$scratch/quit.tvs"
for bad in list cut; do
  expect 2 "the defaults file $scratch/$bad.json is not a JSON object of keys and values" "${settings[@]}" \
    --defaults "$scratch/$bad.json" --script "$scratch/quit.tvs"
done
expect 2 "the defaults file $scratch/null.json gives \"kAutoHideTheCounter\" no storable value" "${settings[@]}" \
  --defaults "$scratch/null.json" --script "$scratch/quit.tvs"
expect 0 "2 user defaults set before the launch" "${settings[@]}" --defaults "$scratch/defaults.json" \
  --script "$scratch/quit.tvs"
expect 1 'line 1: the app offers no quick action "no-such-action" (it offers: NEW, All, Popular, Favorites)' "${settings[@]}" \
  --script "$scratch/quick-action.tvs"
expect 1 "line 1: no view point:5000,5000 on screen" "${settings[@]}" --script "$scratch/tap-nowhere.tvs"
# Standard input is the prompt, with `--script -` as without a script: a mistaken command says so and the next
# line runs.
printf 'bogus\nquit\n' >"$scratch/mistaken.txt"
for given in "--script -" ""; do
  # shellcheck disable=SC2086
  input=$scratch/mistaken.txt expect 0 'error: unknown command "bogus" (try: help)' "${settings[@]}" $given
done
expect 0 "pt_BR" --list-locales
expect 2 "--defaults takes a file holding the JSON object, not the object itself" "${settings[@]}" \
  --defaults '{"kAutoHideTheCounter": false}' --script "$scratch/quit.tvs"
expect 0 "FILE holding a JSON object of user defaults" --help
expect 0 "--verbose" --help
expect 0 "3 getCurrentWallpapers" --list-commands

if ((failures)); then
  echo "e2e: $failures of $n option checks failed; outputs kept in $scratch" >&2
  exit 1
fi
rm -rf -- "$scratch"
echo "host options: $n checks passed"
