#!/usr/bin/env bash
# Builds the browser version of the game into build-web/site (BW_WEB_BUILD
# overrides build-web): index.html, ballworks.js, ballworks.wasm, the packed
# content ballworks.data(.js), and gzip copies of each for serving.
# The first run also builds the libraries for the browser (scripts/web/deps.sh).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bw_no_options "$@"
cd "$BW_ROOT"
jobs="$(nproc 2>/dev/null || echo 2)"

# What the build needs from the system (the native content tools too), then
# the libraries built for the browser.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
scripts/web/deps.sh | tee "$log"
prefix="$(tail -1 "$log")"

emcmake cmake -S "$BW_ROOT" -B "$BW_WEB_BUILD" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE="${BW_WEB_CONFIG:-MinSizeRel}" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
cmake --build "$BW_WEB_BUILD" -j "$jobs"

# Gzip copies for the server, and the sizes a player downloads.
site="$BW_WEB_BUILD/site"
total=0
printf 'web: %-20s %10s %10s\n' file bytes gzipped
for f in ballworks.wasm ballworks.js ballworks.data ballworks.data.js index.html page.js page.css; do
  [ -f "$site/$f" ] || { echo "web: $site/$f is missing" >&2; exit 1; }
  gzip -9 -n -c "$site/$f" > "$site/$f.gz"
  plain=$(stat -c %s "$site/$f"); packed=$(stat -c %s "$site/$f.gz")
  total=$((total + packed))
  printf 'web: %-20s %10d %10d\n' "$f" "$plain" "$packed"
done
printf 'web: %-20s %10s %10d\n' "all, gzipped" "" "$total"
echo "web: built $site"
