#!/usr/bin/env bash
# Installs what is missing, builds from scratch if needed and runs every test:
# the suite as shipped, then again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

scripts/build.sh build Release
build/ballworks --check
ctest --test-dir build --output-on-failure -j "$jobs"

# Sanitizers: any report fails the run.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-asan Debug -DBW_SANITIZE=ON -DBW_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -x scripts/web/test.sh ] && [ "${BW_SKIP_WEB:-0}" != 1 ]; then
  scripts/web/test.sh
fi
