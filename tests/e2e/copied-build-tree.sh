#!/usr/bin/env bash
# The build scripts of a checkout copied or moved with its build trees build there afresh instead of stopping on
# CMake's "CMakeCache.txt ... is different"; a tree configured for this checkout is kept, and a tree elsewhere
# that was configured for another folder is left alone with a message. The scripts run in a small checkout of
# their own: a CMake project with the targets the demo builds, no-op dependencies and server.
#   copied-build-tree.sh
set -euo pipefail
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
top=$(mktemp -d "${TMPDIR:-/tmp}/tesvane-tree.XXXXXX")
trap 'rm -rf -- "$top"' EXIT
unset TESVANE_BUILD_DIR TESVANE_FUZZ_BUILD_DIR TESVANE_DEMO_HOME

fail() {
  echo "copied-build-tree: $*" >&2
  exit 1
}

make_checkout() {
  local checkout=$1
  mkdir -p -- "$checkout/scripts" "$checkout/server"
  cp -- "$source_dir"/scripts/*.sh "$checkout/scripts/"
  printf '#!/usr/bin/env bash\n' >"$checkout/scripts/deps.sh"
  cat >"$checkout/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(tiny NONE)
foreach(target tesvane tesvane-widget tesvane-notification-service)
  add_custom_target(${target})
endforeach()
EOF
  cat >"$checkout/server/tesvane-server" <<'EOF'
#!/usr/bin/env bash
mkdir -p "$(dirname "$0")/.data" && echo "TESVANE_SERVER_URL=http://127.0.0.1:1/parse" >"$(dirname "$0")/.data/env"
EOF
}

# Runs a build script of a checkout; its output is kept in $top/out.
run() {
  local checkout=$1 script=$2
  shift 2
  (cd "$checkout" && env "$@" bash "scripts/$script") >"$top/out" 2>&1
}

configured_for() { sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt"; }

make_checkout "$top/a"
for script in test.sh demo.sh; do
  run "$top/a" "$script" || fail "$script in a fresh checkout failed: $(cat "$top/out")"
done
touch "$top/a/build/asan/kept"

cp -a -- "$top/a" "$top/copy"
mv -- "$top/a" "$top/moved"
for checkout in copy moved; do
  for case in "test.sh build/asan" "demo.sh build/release"; do
    read -r script tree <<<"$case"
    run "$top/$checkout" "$script" || fail "$script in the $checkout checkout failed: $(cat "$top/out")"
    grep -q "afresh" "$top/out" || fail "$script in the $checkout checkout did not say it builds $tree afresh"
    [[ $(configured_for "$top/$checkout/$tree") == "$top/$checkout" ]] ||
      fail "$tree of the $checkout checkout is configured for $(configured_for "$top/$checkout/$tree")"
  done
  touch "$top/$checkout/build/asan/kept"
  run "$top/$checkout" test.sh || fail "test.sh in the $checkout checkout failed again: $(cat "$top/out")"
  [[ -f $top/$checkout/build/asan/kept ]] || fail "test.sh rebuilt the $checkout checkout's own tree"
done

# A tree named from outside the checkout, configured for another one, is not this script's to remove.
run "$top/copy" test.sh TESVANE_BUILD_DIR="$top/moved/build/asan" &&
  fail "test.sh took another checkout's build tree: $(cat "$top/out")"
grep -q "configured for $top/moved" "$top/out" || fail "test.sh did not say why it stopped: $(cat "$top/out")"
[[ -f $top/moved/build/asan/kept ]] || fail "test.sh removed another checkout's build tree"
echo "copied-build-tree: copied and moved checkouts build afresh, their own trees are kept"
