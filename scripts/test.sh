#!/usr/bin/env bash
# scripts/test.sh [--clean]: installs what is missing, builds and runs every
# test: the suite with every compiler warning an error (in build-test), again
# under AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan), then
# the browser version in headless Chromium (BW_SKIP_WEB=1 skips that part).
# Build folders configured the same way are reused, and built incrementally;
# --clean deletes them (and build-web) first, for a build from scratch.
# Each suite's name is printed as it starts; a suite that fails does not stop
# the others. The last line says how many suites passed and failed (the line
# before it names those that failed); the exit status is 1 if any failed.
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
# The tests' temporary files and the settings and caches that libraries write
# for them (sound servers, the browser, Mesa's compiled shaders for the window
# test's GL) go in the build folder.
scratch="$BW_ROOT/build-test/scratch"
rm -rf "$scratch"; mkdir -p "$scratch/tmp" "$scratch/config"
export TMPDIR="$scratch/tmp" XDG_CONFIG_HOME="$scratch/config"
export MESA_SHADER_CACHE_DIR="$BW_ROOT/build-test/mesa-shader-cache"

# The suites' results, one "passed NAME" or "failed NAME" a line (the browser
# test adds its own).
export BW_SUITES_FILE="$scratch/suites"
: > "$BW_SUITES_FILE"

native() {
  scripts/build.sh build-test Release -DBW_WERROR=ON && build-test/ballworks --check \
    && ctest --test-dir build-test --output-on-failure -j "$jobs"
}
# Sanitizers: any report fails the run.
sanitized() {
  local san=(env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
  "${san[@]}" scripts/build.sh build-asan Debug -DBW_SANITIZE=ON -DBW_BENCH=OFF -DBW_WERROR=ON \
    && "${san[@]}" ctest --test-dir build-asan --output-on-failure -j "$jobs"
}
bw_suite "the native tests (build-test, every warning an error)" native || true
bw_suite "the native tests under the sanitizers (build-asan)" sanitized || true
if [ $web = 1 ]; then
  # The browser part names its own suites (its build, then each test file).
  rc=0
  scripts/web/test.sh || rc=$?
  if [ $rc != 0 ] && ! grep -q '^failed ' "$BW_SUITES_FILE"; then
    echo "failed the browser test (scripts/web/test.sh stopped, exit $rc)" >> "$BW_SUITES_FILE"
  fi
fi
bw_suites_summary "$BW_SUITES_FILE"
