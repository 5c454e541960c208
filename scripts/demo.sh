#!/usr/bin/env bash
# Installs what is missing, builds, starts the local Parse Server with the demo catalogue, and runs the app's first
# session in the Linux host. Says where everything went.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
build=${TESVANE_BUILD_DIR:-$root/build/release}
source scripts/build-tree.sh
fresh_build_tree_unless_own "$root" "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what the demo runs: the host's executables, not the tests or the benchmarks.
cmake --build "$build" -j "$(nproc)" --target tesvane tesvane-widget tesvane-notification-service

bash server/tesvane-server start --seed-if-empty
env_file=server/.data/env
echo
echo "demo: local Parse Server is running; its addresses and keys are in $env_file"
grep -v MASTER "$env_file" | sed 's/^/  /'

home=${TESVANE_DEMO_HOME:-$root/tesvane-home}
# The app's own build settings for the demo (ad units; the simulated ad networks fill some requests and fail
# the others, so both paths show).
export TESVANE_SETTINGS=${TESVANE_SETTINGS:-$root/host/demo/settings.json}
if [ -x "$build/host/tesvane" ]; then
  script=$root/host/demo/first-session.tvs
  if [ -f "$script" ]; then
    # The script is a first session: it starts from a fresh device home each time (only a device home is
    # removed, never another folder the variable may name).
    if [ -d "$home/Containers" ]; then rm -rf -- "$home"; fi
    "$build/host/tesvane" --home "$home" --settings "$env_file" --script "$script"
  else
    "$build/host/tesvane" --version
  fi
  echo
  echo "demo: the device home is $home (defaults, iCloud values, caches, analytics, the photo library)"
fi
echo "demo: stop the server with: bash server/tesvane-server stop"
