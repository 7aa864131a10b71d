#!/usr/bin/env bash
# scripts/build.sh DIR TYPE [CMAKE-OPTION...] [-- TARGET...]: configures DIR for
# the build type and the CMake options (-DNAME=VALUE) and builds it: every
# target, or the ones named after --. DIR is configured afresh when it was last
# configured with another type, other options or another compiler (CC, CXX),
# and reused otherwise; it says which.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$BW_ROOT"
case "${1:-}" in
  -h|--help) bw_usage; exit 0 ;;
  -*) echo "build.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  "") echo "build.sh: usage: scripts/build.sh DIR TYPE [CMAKE-OPTION...] [-- TARGET...] (try --help)" >&2; exit 2 ;;
esac
[ $# -ge 2 ] || { echo "build.sh: no build type (Release, Debug, RelWithDebInfo or MinSizeRel)" >&2; exit 2; }
dir="$1"; type="$2"; shift 2
options=(); targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --) shift; targets=("$@"); break ;;
    -D*) options+=("$1") ;;
    *) echo "build.sh: not a CMake option: $1 (options are -DNAME=VALUE; targets come after --)" >&2; exit 2 ;;
  esac
  shift
done
jobs=$(nproc 2>/dev/null || echo 2)

# What DIR is configured with, as recorded by the last configure here.
settings="type=$type options=${options[*]:-none} CC=${CC:-default} CXX=${CXX:-default}"
record="$dir/.bw-configured"
if [ -f "$dir/CMakeCache.txt" ] && [ -f "$record" ] && [ "$(cat "$record")" = "$settings" ]; then
  echo "build: reusing $dir ($type${options[*]:+ ${options[*]}})"
else
  if [ -f "$dir/CMakeCache.txt" ]; then
    echo "build: configuring $dir afresh for $type${options[*]:+ ${options[*]}}" \
      "(was: $(cat "$record" 2>/dev/null || echo "not recorded"))"
    # A new cache (options left out go back to their defaults) and compiler
    # check; objects whose flags are unchanged are kept.
    rm -rf "$dir/CMakeCache.txt" "$dir"/CMakeFiles/[0-9]*.[0-9]*
  else
    echo "build: configuring $dir for $type${options[*]:+ ${options[*]}}"
  fi
  rm -f "$record"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "${options[@]}" >/dev/null
  echo "$settings" > "$record"
fi
cmake --build "$dir" -j "$jobs" ${targets[@]:+--target "${targets[@]}"}
