# shellcheck shell=bash
# Sourced by the scripts that build. A build tree configured for another folder (the build/ of a checkout copied
# or moved with it) makes CMake stop with "CMakeCache.txt ... is different": such a tree inside this checkout is
# started afresh; one elsewhere is left alone, and the script stops saying why.
#   fresh_build_tree_unless_own <checkout> <build tree>
fresh_build_tree_unless_own() {
  local root build cache made_for made_in
  root=$(realpath -m -- "$1")
  build=$(realpath -m -- "$2")
  cache=$build/CMakeCache.txt
  [[ -f $cache ]] || return 0
  made_for=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  made_in=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
  if [[ $(realpath -m -- "$made_for") == "$root" && $(realpath -m -- "$made_in") == "$build" ]]; then
    return 0
  fi
  if [[ $build != "$root"/* ]]; then
    echo "$build is a build tree configured for $made_for (in $made_in): remove it, or name another folder" >&2
    return 1
  fi
  echo "$build was configured for $made_for (in $made_in): building it afresh for $root"
  rm -rf -- "$build"
}
