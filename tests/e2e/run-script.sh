#!/usr/bin/env bash
# Runs one driver script on a fresh device home, on the virtual clock, against the local server's settings.
# The device clock runs a month ahead, so every wallpaper of the demo catalogue is released however recently
# the server was seeded.
#   run-script.sh <tesvane executable> <script> <home folder>
set -euo pipefail
exe=$1 script=$2 home=$3
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
env_file=${TESVANE_SERVER_DATA:-$source_dir/server/.data}/env
[[ -f $env_file ]] || { echo "e2e: no server env file at $env_file (is the server running?)" >&2; exit 1; }
# Other tests may leave another catalogue behind: start from the demo catalogue (the tests hold the data lock).
bash "$source_dir/server/tesvane-server" seed >/dev/null || { echo "e2e: seeding the demo catalogue failed" >&2; exit 1; }
rm -rf -- "$home"
mkdir -p -- "$home"
# Build settings of one script, when it has its own: <script name>.settings.json beside it.
settings=${script%.tvs}.settings.json
# Without them none (a run by hand would take the demo's).
export TESVANE_SETTINGS=
if [[ -f $settings ]]; then export TESVANE_SETTINGS=$settings; fi
# User defaults a returning user chose, set before the launch: <script name>.defaults.json beside it.
extra=()
defaults=${script%.tvs}.defaults.json
if [[ -f $defaults ]]; then extra+=(--defaults "$defaults"); fi
# Host options of one script (a device set up otherwise, such as --locale ru_RU): <script name>.args beside it.
options=${script%.tvs}.args
if [[ -f $options ]]; then
  read -ra more <"$options"
  extra+=("${more[@]}")
fi
status=0
"$exe" --home "$home" --virtual-time --clock +30d --settings "$env_file" "${extra[@]}" --script "$script" || status=$?
# Keep the home of a failed run for a look; remove it otherwise.
if ((status == 0)); then rm -rf -- "$home"; else echo "e2e: the device home is kept in $home" >&2; fi
exit "$status"
