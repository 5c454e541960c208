#!/usr/bin/env bash
# The host as a process: SIGTERM and SIGINT quit it in order (at the prompt and in the middle
# of a `wait`), and started from any folder it finds its pictures and texts. No server needed.
#   process.sh <tesvane executable> <scratch folder>
set -euo pipefail
exe=$(realpath "$1") scratch=$2
rm -rf -- "$scratch"
mkdir -p -- "$scratch/elsewhere"
scratch=$(realpath "$scratch")
: >"$scratch/no-server.env"
failures=0
fail() {
  echo "e2e: $*" >&2
  failures=$((failures + 1))
}
no_sanitizer_report() { ! grep -q 'Sanitizer\|runtime error' "$1"; }

# signal <name> <how>: the host on the real clock, stopped by the signal once it has shown its screen.
signal() {
  local sig=$1 how=$2 out=$scratch/$1-$2 status=0
  mkfifo "$out.in"
  # Read and write, so opening it never waits for the other end.
  exec 7<>"$out.in"
  # Run bare (no `timeout` in between, which would pass on a signal of its own choosing).
  if [[ $how == prompt ]]; then
    "$exe" --home "$out.home" --settings "$scratch/no-server.env" <&7 >"$out.txt" 2>"$out.err" &
    printf 'wait 1\nscreen\n' >&7
  else
    printf 'wait 1\nscreen\nwait 30\nscreen\n' >"$out.tvs"
    "$exe" --home "$out.home" --settings "$scratch/no-server.env" --script "$out.tvs" <&7 >"$out.txt" \
      2>"$out.err" &
  fi
  local pid=$!
  for _ in $(seq 600); do
    grep -q '^Window' "$out.txt" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q '^Window' "$out.txt" || fail "$sig at the $how: the host never showed its screen"
  kill -s "$sig" "$pid" 2>/dev/null || true
  # A host that ignored the signal would sit at its prompt, or in its 30-s wait, well past this bound; a loaded
  # machine (the sanitizers, the suite running in parallel) may take a few seconds to quit, which is no fault.
  local killed=0
  for _ in $(seq 400); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && kill -s KILL "$pid" && killed=1
  wait "$pid" || status=$?
  exec 7>&-
  if ((killed)); then
    fail "$sig at the $how: still running 20 s after the signal"
  elif ((status != 0)); then
    fail "$sig at the $how: status $status"
  elif ! grep -q "SIG$sig received; quitting" "$out.err"; then
    fail "$sig at the $how: no line saying it quits"
  elif ! no_sanitizer_report "$out.err"; then
    fail "$sig at the $how: a sanitizer report"
  elif [[ $how == wait ]] && (($(grep -c '^Window' "$out.txt") != 1)); then
    fail "$sig at the $how: the script went on after the signal"
  fi
  ((failures == 0)) || tail -n 20 "$out.err" >&2
}
for sig in TERM INT; do
  signal $sig prompt
  signal $sig wait
done

# Started from a folder that holds no source tree, with nothing in the environment naming one.
printf 'wait 2\nscreen\nquit\n' >"$scratch/menu.tvs"
(cd "$scratch/elsewhere" && env -u TESVANE_SOURCE_DIR -u TESVANE_RESOURCES timeout -k 5 60 "$exe" \
  --home "$scratch/elsewhere-home" --virtual-time --settings "$scratch/no-server.env" --script "$scratch/menu.tvs" \
  >"$scratch/elsewhere.txt" 2>&1) || fail "from another folder: status $?"
grep -q "image=Menu_icon.png" "$scratch/elsewhere.txt" || fail "from another folder: the menu button has no picture"
grep -q "resources (pictures and texts) were not found" "$scratch/elsewhere.txt" &&
  fail "from another folder: the resources were not found"
# Named wrongly: it says so.
(cd "$scratch/elsewhere" && TESVANE_RESOURCES=$scratch/elsewhere timeout -k 5 60 "$exe" \
  --home "$scratch/wrong-home" --virtual-time --settings "$scratch/no-server.env" --script "$scratch/menu.tvs" \
  >"$scratch/wrong.txt" 2>&1) || true
grep -q "resources (pictures and texts) were not found in $scratch/elsewhere" "$scratch/wrong.txt" ||
  fail "a resources folder that holds none: no line saying so"

if ((failures)); then
  echo "e2e: $failures process check(s) failed; outputs kept in $scratch" >&2
  exit 1
fi
rm -rf -- "$scratch"
echo "signals quit in order; the bundle is found from any folder"
