#!/usr/bin/env bash
# The tests' server is not the demo's: its own data directory (and so its own ports), so stopping or
# re-seeding it leaves a running demo alone.
set -euo pipefail
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
demo=$(realpath -m -- "$source_dir/server/.data")
tests=$(realpath -m -- "${TESVANE_SERVER_DATA:-$demo}")
[[ $tests != "$demo" ]] || { echo "e2e: the tests use the demo's server data directory $demo" >&2; exit 1; }
env_file=$tests/env
[[ -f $env_file ]] || { echo "e2e: no env file of the tests' server at $env_file" >&2; exit 1; }
# The running server says where its data is.
grep -qx "TESVANE_SERVER_DATA=$tests" "$env_file" ||
  { echo "e2e: the server at $env_file keeps its data elsewhere" >&2; exit 1; }
echo "the tests' server: $tests, apart from the demo's $demo"
