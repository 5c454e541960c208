#!/usr/bin/env bash
# Installs what the build, the tests and the local server need, from Debian's repository only. Idempotent.
set -euo pipefail
# ccache: test.sh and fuzz.sh compile through it when present, so a second tree or a fresh clone reuses objects.
packages=(cmake ninja-build g++ lld pkg-config clang-format python3 ccache
  libcurl4-openssl-dev nlohmann-json3-dev libsimdjson-dev libsqlite3-dev libicu-dev libvips-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql-15 nodejs npm curl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm may come with node from elsewhere; only ask apt for it when there is no npm at all.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/npm/}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))
if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
