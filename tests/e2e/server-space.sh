#!/usr/bin/env bash
# The local server run from a clone whose path has a space (its data folder, logs and database socket then have
# one too): it starts, answers its health check, stops and resets.
#   server-space.sh
set -euo pipefail
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
# Short, so the database socket's path stays within the system's limit; open to the postgres user, so the
# cluster and its socket stay inside the data folder.
top=$(mktemp -d "${TMPDIR:-/tmp}/tesvane e2e.XXXXXX")
chmod 755 "$top"
clone="$top/a clone"
server=$clone/server/tesvane-server
unset TESVANE_SERVER_DATA TESVANE_SERVER_PORT TESVANE_PG_PORT
cleanup() {
  bash "$server" reset >/dev/null 2>&1 || true
  rm -rf -- "$top"
}
trap cleanup EXIT
mkdir -p -- "$clone/server"
# The server's own files; the node packages the tests' server installed are shared (times kept, so they are
# not installed again).
for entry in "$source_dir"/server/*; do
  [[ $(basename -- "$entry") == node_modules ]] || cp -a -- "$entry" "$clone/server/"
done
[[ -d $source_dir/server/node_modules ]] || { echo "server-space: no node packages in $source_dir/server" >&2; exit 1; }
ln -s -- "$source_dir/server/node_modules" "$clone/server/node_modules"

bash "$server" start
bash "$server" status
env_file=$clone/server/.data/env
grep -qxF "TESVANE_SERVER_DATA=$clone/server/.data" "$env_file" ||
  { echo "server-space: the env file names another data folder" >&2; exit 1; }
url=$(sed -n 's/^TESVANE_SERVER_URL=//p' "$env_file")
curl -fsS --max-time 5 "$url/health" | grep -q '"ok"' || { echo "server-space: no health answer at $url" >&2; exit 1; }
if [[ ! -L $clone/server/.data/pg ]]; then
  compgen -G "$clone/server/.data/pg-socket/.s.PGSQL.*" >/dev/null ||
    { echo "server-space: the database socket is not in the data folder" >&2; exit 1; }
fi
bash "$server" stop
if bash "$server" status >/dev/null; then
  echo "server-space: still running after stop" >&2
  exit 1
fi
bash "$server" reset
[[ ! -e $clone/server/.data ]] || { echo "server-space: reset left the data folder" >&2; exit 1; }
echo "server-space: the server ran from a path with a space"
