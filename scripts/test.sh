#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test
# (unit, integration against the local Parse Server that ctest starts and stops, end-to-end driver scripts).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
build=${TESVANE_BUILD_DIR:-$root/build/asan}
source scripts/build-tree.sh
fresh_build_tree_unless_own "$root" "$build"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the tree and no build folder in the key: a fresh clone anywhere reuses what another compiled.
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
# Unoptimised, with line tables only: the sanitizers still report file and line, and the build takes about half
# the time of an optimised one with full debug information (the tests themselves run in about two minutes either way).
cmake -S . -B "$build" -G Ninja -DTESVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
