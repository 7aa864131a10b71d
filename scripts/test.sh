#!/usr/bin/env bash
# scripts/test.sh [--clean]: installs what is missing, builds and runs every
# test: the suite with every compiler warning an error (in build-test), again
# under AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan), then
# the browser version in headless Chromium (BW_SKIP_WEB=1 skips that part).
# Build folders configured the same way are reused, and built incrementally;
# --clean deletes them (and build-web) first, for a build from scratch.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$BW_ROOT"
clean=0
for a in "$@"; do
  case "$a" in
    --clean) clean=1 ;;
    -h|--help) bw_usage; exit 0 ;;
    *) echo "test.sh: unknown option $a (try --help)" >&2; exit 2 ;;
  esac
done
web=1
[ "${BW_SKIP_WEB:-0}" = 1 ] && web=0
if [ "$clean" = 1 ]; then
  echo "test: deleting build-test build-asan$([ $web = 1 ] && echo " build-web") for a build from scratch"
  rm -rf build-test build-asan
  [ $web = 1 ] && rm -rf build-web
fi

# Everything the system needs, first: the packages and, for the browser part,
# the apt source file.
if [ $web = 1 ]; then scripts/deps.sh --web; else scripts/deps.sh; fi
jobs=$(nproc 2>/dev/null || echo 2)
# The tests' temporary files and the settings that libraries write for them
# (sound servers, the browser) go in a scratch folder of the checkout.
scratch="$BW_ROOT/build-test/scratch"
rm -rf "$scratch"; mkdir -p "$scratch/tmp" "$scratch/config"
export TMPDIR="$scratch/tmp" XDG_CONFIG_HOME="$scratch/config"

scripts/build.sh build-test Release -DBW_WERROR=ON
build-test/ballworks --check
ctest --test-dir build-test --output-on-failure -j "$jobs"

# Sanitizers: any report fails the run.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-asan Debug -DBW_SANITIZE=ON -DBW_BENCH=OFF -DBW_WERROR=ON
ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ $web = 1 ]; then
  scripts/web/test.sh
fi
