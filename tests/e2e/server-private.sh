#!/usr/bin/env bash
# The local server started as root with its data in a folder the postgres user cannot enter (as a clone in
# root's home): it runs, keeps its cluster apart with a link in the data folder, stops and resets cleanly.
#   server-private.sh <scratch folder>
set -euo pipefail
scratch=$1
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
if [[ $EUID -ne 0 ]]; then
  echo "server-private: not root; the database tools run as this user, nothing to check"
  exit 0
fi
server=$source_dir/server/tesvane-server
rm -rf -- "$scratch"
mkdir -p -- "$scratch/locked"
chmod 700 "$scratch/locked"
export TESVANE_SERVER_DATA=$scratch/locked/data
unset TESVANE_SERVER_PORT TESVANE_PG_PORT
cleanup() { bash "$server" reset >/dev/null 2>&1 || true; }
trap cleanup EXIT
bash "$server" start
bash "$server" status
link=$TESVANE_SERVER_DATA/pg
[[ -L $link ]] || { echo "server-private: the data folder has no link to the cluster" >&2; exit 1; }
place=$(dirname -- "$(readlink -- "$link")")
bash "$server" stop
bash "$server" start >/dev/null
bash "$server" status
bash "$server" reset
[[ ! -e $place ]] || { echo "server-private: reset left the cluster in $place" >&2; exit 1; }
trap - EXIT
rm -rf -- "$scratch"
echo "server-private: the server ran from a folder the postgres user cannot enter"
