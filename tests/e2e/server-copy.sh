#!/usr/bin/env bash
# A checkout copied with `cp -a` runs a server of its own: the copy's start, seed, stop and reset leave the
# original's database and server alone, and its media links name the copy's own port. Copies of an open folder
# (the cluster inside the data folder) made while the original ran and while it was stopped; as root, a copy of
# a folder the postgres user cannot enter (the cluster under that user's home, linked) and such a checkout moved.
#   server-copy.sh
set -euo pipefail
source_dir=${TESVANE_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
# The tests' server made the demo media once: the checkouts here share its files instead of drawing them again.
tests_media=${TESVANE_SERVER_DATA:+$TESVANE_SERVER_DATA/media}
unset TESVANE_SERVER_DATA TESVANE_SERVER_PORT TESVANE_PG_PORT TESVANE_MASTER_KEY
[[ -d $source_dir/server/node_modules ]] || { echo "server-copy: no node packages in $source_dir/server" >&2; exit 1; }

# Short, so the database sockets' paths stay within the system's limit.
top=$(mktemp -d "${TMPDIR:-/tmp}/tesvane-copy.XXXXXX")
chmod 755 "$top"
# The checkouts made and the ids of the server processes they started, from both layouts' runs.
checkouts=$top/checkouts
server_pids=$top/pids
touch "$checkouts" "$server_pids"
cleanup() {
  local checkout pid
  while read -r checkout; do
    [[ -e $checkout/server/tesvane-server ]] && bash "$checkout/server/tesvane-server" reset >/dev/null 2>&1
  done <"$checkouts"
  # A server a faulty reset missed (its cluster gone from under it) still ends: by the ids it had.
  while read -r pid; do kill -TERM "$pid" 2>/dev/null || true; done <"$server_pids"
  rm -rf -- "$top"
}
trap cleanup EXIT

fail() {
  echo "server-copy: $*" >&2
  exit 1
}

server_of() { echo "$1/server/tesvane-server"; }
setting() { sed -n "s/^$2=//p" "$1/server/.data/env"; }
http_port() { setting "$1" TESVANE_SERVER_URL | sed -E 's#^http://127\.0\.0\.1:([0-9]+)/.*#\1#'; }

# The ids of a checkout's server and database processes.
server_pids_of() {
  cat "$1/server/.data/server.pid"
  head -n 1 "$(realpath -- "$1/server/.data/pg")/postmaster.pid"
}
# Remembers them for the cleanup.
note_pids() {
  server_pids_of "$1" >>"$server_pids"
}

# "<wallpapers> <ports>": the number of wallpapers a checkout's server lists and every port its stored media
# links name.
catalogue_of() {
  local url app key
  url=$(setting "$1" TESVANE_SERVER_URL)
  app=$(setting "$1" TESVANE_APP_ID)
  key=$(setting "$1" TESVANE_CLIENT_KEY)
  for class in Wallpaper Category LinkCategory; do
    curl -fsS --max-time 10 -H "X-Parse-Application-Id: $app" -H "X-Parse-Client-Key: $key" \
      "$url/classes/$class?limit=1000&count=1" || echo '{}'
    echo
  done | python3 -c '
import json, re, sys
count, ports = None, set()
for line in sys.stdin:
    answer = json.loads(line)
    if count is None:
        count = answer.get("count", 0)
    ports.update(re.findall(r"media\.localhost:([0-9]+)/", line))
print(count, " ".join(sorted(ports)) or "-")'
}

# Every port the remote-config document's media links name.
remote_config_ports() {
  curl -fsS --max-time 10 "$(setting "$1" TESVANE_REMOTE_CONFIG_URL)" | grep -oE 'media\.localhost:[0-9]+/' |
    sort -u | sed -E 's/[^0-9]//g' | paste -sd' '
}

# Another program listening on the HTTP port a checkout's data folder would take by its path.
hold_port_of() {
  local data slot
  data=$(realpath -m -- "$1/server/.data")
  slot=$(($(printf '%s' "$data" | cksum | cut -d' ' -f1) % 400))
  python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
print("held", flush=True)
time.sleep(600)' $((20000 + slot * 2)) >"$top/held" &
  echo $! >>"$server_pids"
  until [[ -s $top/held ]]; do sleep 0.1; done
}

# A checkout with the server's files; the node packages the tests' server installed are shared.
make_checkout() {
  local checkout=$1 entry
  mkdir -p -- "$checkout/server/.data"
  for entry in "$source_dir"/server/*; do
    [[ $(basename -- "$entry") == node_modules ]] || cp -a -- "$entry" "$checkout/server/"
  done
  ln -s -- "$source_dir/server/node_modules" "$checkout/server/node_modules"
  touch "$checkout/server/.data/.tesvane-server-data"
  if [[ -n $tests_media && -f $tests_media/.media-version ]]; then
    cp -al -- "$tests_media" "$checkout/server/.data/media" 2>/dev/null || cp -a -- "$tests_media" "$checkout/server/.data/media"
  fi
}

# The copy runs its own server with the demo catalogue and links to its own port, its pictures download; the
# original's server and database (unless "none": it is stopped or gone) keep running, untouched, with their
# catalogue. With "seed", the copy is re-seeded and stopped first, as someone trying it out would.
check_copy() {
  local original=$1 copy=$2 steps=${3:-} out port catalogue image original_port=none original_pids=
  if [[ $original != none ]]; then
    original_port=$(http_port "$original")
    original_pids=$(server_pids_of "$original")
  fi
  echo "$copy" >>"$checkouts"
  out=$(bash "$(server_of "$copy")" start --seed-if-empty 2>&1) || fail "$copy: start failed: $out"
  note_pids "$copy"
  port=$(http_port "$copy")
  [[ $port != "$original_port" ]] || fail "$copy: the copy took the original's port $port"
  catalogue=$(catalogue_of "$copy")
  [[ $catalogue == "60 $port" ]] || fail "$copy: the copy lists '$catalogue' (wallpapers, link ports), not '60 $port'"
  [[ $(remote_config_ports "$copy") == "$port" ]] ||
    fail "$copy: the remote config links to ports $(remote_config_ports "$copy"), not $port"
  image=$(curl -fsS --max-time 10 -H "X-Parse-Application-Id: $(setting "$copy" TESVANE_APP_ID)" \
    -H "X-Parse-Client-Key: $(setting "$copy" TESVANE_CLIENT_KEY)" \
    "$(setting "$copy" TESVANE_SERVER_URL)/classes/Wallpaper?limit=1&order=-order" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["results"][0]["ipadRetina_RU"])')
  curl -fsS --max-time 10 -o "$top/image.jpg" "$image" || fail "$copy: its picture $image does not download"
  [[ $(head -c 3 "$top/image.jpg" | od -An -tx1 | tr -d ' ') == ffd8ff ]] || fail "$copy: $image is no JPEG"

  if [[ $steps == seed ]]; then
    out=$(bash "$(server_of "$copy")" seed --size 3 2>&1) || fail "$copy: seed failed: $out"
    [[ $(catalogue_of "$copy") == "3 $port" ]] || fail "$copy: after its seed the copy lists $(catalogue_of "$copy")"
    bash "$(server_of "$copy")" stop >/dev/null
    ! bash "$(server_of "$copy")" status >/dev/null || fail "$copy: still running after stop"
  fi
  bash "$(server_of "$copy")" reset >/dev/null

  [[ $original == none ]] && return 0
  [[ $(server_pids_of "$original") == "$original_pids" ]] || fail "$copy: the original's server or database was restarted"
  bash "$(server_of "$original")" status >/dev/null || fail "$copy: the original stopped"
  [[ $(catalogue_of "$original") == "60 $original_port" ]] ||
    fail "$copy: the original lists $(catalogue_of "$original"), not its own 60 wallpapers"
  echo "server-copy: $copy ran apart from $original"
}

# The original runs in a folder of the layout, with the demo catalogue.
start_original() {
  local parent=$top/$1
  mkdir -p -- "$parent"
  # As root the database tools run as the postgres user, who cannot enter this folder.
  if [[ $1 == private ]]; then chmod 700 "$parent"; fi
  original=$parent/a
  echo "$original" >>"$checkouts"
  make_checkout "$original"
  bash "$(server_of "$original")" start --seed >/dev/null
  note_pids "$original"
}

# An open folder: its cluster lives inside the data folder, so a copy brings a copy of the cluster. One made
# while the original was stopped keeps the catalogue; one made while it ran starts afresh.
open_folder() {
  start_original open
  cp -a -- "$original" "$top/open/running"
  check_copy "$original" "$top/open/running" seed
  bash "$(server_of "$original")" stop >/dev/null
  cp -a -- "$original" "$top/open/stopped"
  # With its port taken by another program, the copy takes the next free pair.
  hold_port_of "$top/open/stopped"
  check_copy none "$top/open/stopped"
}

# A folder the postgres user cannot enter: the copy brings only a link to the original's cluster. A checkout
# moved while stopped keeps its cluster, now under its new name and port.
private_folder() {
  start_original private
  [[ -L $original/server/.data/pg ]] || fail "$original: the cluster is not kept apart"
  cp -a -- "$original" "$top/private/running"
  check_copy "$original" "$top/private/running" seed
  bash "$(server_of "$original")" stop >/dev/null
  mv -- "$original" "$top/private/moved"
  check_copy none "$top/private/moved"
}

# The two layouts side by side, each its own servers: the run takes one layout's time.
open_folder &
runs=($!)
# Only as root does a folder the postgres user cannot enter keep its cluster apart.
if [[ $EUID -eq 0 ]]; then
  private_folder &
  runs+=($!)
fi
status=0
for run in "${runs[@]}"; do wait "$run" || status=1; done
((status == 0)) || exit 1
echo "server-copy: every copied checkout ran a server of its own"
