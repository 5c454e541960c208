#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each for a short while from its seed corpus
# (fuzz/corpus/<target>/). Exits non-zero when a target finds a crash or a broken property; the input that
# did it is kept under build/fuzz/findings/<target>/. Without clang there is nothing to do.
#   bash scripts/fuzz.sh              # every target, 20 s each, side by side
#   FUZZ_SECONDS=300 bash scripts/fuzz.sh value_json_fuzz
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, the fuzz targets are skipped"
  exit 0
fi
bash scripts/deps.sh
build=${TESVANE_FUZZ_BUILD_DIR:-$root/build/fuzz}
source scripts/build-tree.sh
fresh_build_tree_unless_own "$root" "$build"
seconds=${FUZZ_SECONDS:-20}
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the tree and no build folder in the key: a fresh clone anywhere reuses what another compiled.
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
CXX=clang++ cmake -S . -B "$build" -G Ninja -DTESVANE_FUZZ=ON -DTESVANE_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${TESVANE_JOBS:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Each target runs on a core of its own, all at once: the whole run takes one target's time.
run_target() {
  local t=$1 name=${1%_fuzz}
  # New inputs go to a scratch corpus; the seeds in the repository are only read.
  local work="$build/corpus/$name" findings="$build/findings/$name"
  mkdir -p "$work" "$findings"
  local dict=fuzz/$name.dict
  [ -f "$dict" ] || dict=fuzz/json.dict
  # Inputs may grow at once to the longest size: the seeds are small, and a slowly rising limit would keep
  # a mutation from ever adding to a seed of full length.
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -len_control=0 -max_len=4096 \
    -print_final_stats=1 -dict="$dict" -artifact_prefix="$findings/" "$work" "fuzz/corpus/$name" \
    >"$build/$t.log" 2>&1
}
echo "fuzz: ${targets[*]} for ${seconds}s each"
pids=()
for t in "${targets[@]}"; do
  run_target "$t" &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    grep -aE '^stat::number_of_executed_units' "$build/$t.log" | sed "s/^/fuzz: $t /" || true
  else
    tail -n 40 "$build/$t.log"
    echo "fuzz: $t FAILED (log $build/$t.log, input in $build/findings/${t%_fuzz}/)"
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets passed"
