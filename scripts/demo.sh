#!/usr/bin/env bash
# Installs what is missing, builds, and shows what Tesvane does so far.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
build=${TESVANE_BUILD_DIR:-$root/build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESVANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
if [ -x "$build/host/tesvane" ]; then
  "$build/host/tesvane" --version
fi
echo "demo: built into $build"
