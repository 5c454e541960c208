# Sourced by the e2e scripts: the local server's settings, a fresh device home, and how a failure is reported.
#   e2e_begin <home folder> [seed options]   seeds the demo catalogue (with the options) and empties the home
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
env_file=${TESVANE_SERVER_DATA:-$source_dir/server/.data}/env
server=$source_dir/server/tesvane-server
# The tests' runs have no app settings of their own (no ad unit ids) unless a script brings them; a run by
# hand would take the demo's.
export TESVANE_SETTINGS=

e2e_begin() {
  home=$1
  shift
  [[ -f $env_file ]] || { echo "e2e: no server env file at $env_file (is the server running?)" >&2; exit 1; }
  bash "$server" seed "$@" >/dev/null || { echo "e2e: seeding the catalogue failed" >&2; exit 1; }
  rm -rf -- "$home"
  mkdir -p -- "$home"
}

# The demo's own settings with the simulated networks' answers pinned, written to <file> and put in use: unpinned,
# each launch draws its own fills, and a script that expects a screen could meet an ad instead.
#   e2e_use_pinned_demo_settings <file> [<key>=<value> ...]   the pairs override the demo's values
e2e_use_pinned_demo_settings() {
  python3 - "$source_dir/host/demo/settings.json" "$@" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1]))
settings["SimulatedAdSeed"] = "7"
settings.update(pair.split("=", 1) for pair in sys.argv[3:])
json.dump(settings, open(sys.argv[2], "w"), indent=2)
PY
  export TESVANE_SETTINGS=$1
}

fail() {
  echo "e2e: $*" >&2
  echo "e2e: the device home is kept in $home" >&2
  exit 1
}

# Prints the driver lines that take a fresh home past the first run as a person would: the tracking prompt
# (it takes every touch until answered) and the consent popup answered, the tutorial skipped.
e2e_past_first_run() {
  printf '%s\n' 'wait 5' 'answer Ask App Not to Track' 'tap popupOK' 'wait 1' 'tap tutorialSkip' 'wait 1'
}
