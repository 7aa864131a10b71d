#!/usr/bin/env bash
# Builds the browser version of the game into build-web/site (BW_WEB_BUILD
# overrides build-web): index.html, the game (ballworks.<hash>.js, .wasm), its
# content in two packages (the main menu's share, the rest), under names with
# their hash, and gzip copies of each for serving.
# The first run also builds the libraries for the browser (scripts/web/deps.sh).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bw_no_options "$@"
cd "$BW_ROOT"
jobs="$(nproc 2>/dev/null || echo 2)"

# What the build needs from the system (the native content tools too), then
# the libraries built for the browser.
scripts/web/deps.sh
prefix="$(bw_web_prefix)"
[ -f "$prefix/.complete" ] || { echo "web: the browser's libraries are not in $prefix" >&2; exit 1; }

# Configured each time (quick once done): its output only when it fails.
echo "web: configuring $BW_WEB_BUILD"
mkdir -p "$BW_WEB_BUILD"
emcmake cmake -S "$BW_ROOT" -B "$BW_WEB_BUILD" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE="${BW_WEB_CONFIG:-MinSizeRel}" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" > "$BW_WEB_BUILD/configure.log" 2>&1 \
  || { cat "$BW_WEB_BUILD/configure.log"; echo "web: configuring $BW_WEB_BUILD failed" >&2; exit 1; }
cmake --build "$BW_WEB_BUILD" -j "$jobs"

# The sizes a player downloads (the build wrote the gzip copies the server
# sends): the menu's share first (the page, the game, its first content
# package), then the rest of the content, fetched while the menu plays.
site="$BW_WEB_BUILD/site"
[ -f "$site/index.html" ] || { echo "web: $site/index.html is missing" >&2; exit 1; }
menu=0; rest=0
printf 'web: %-34s %10s %10s\n' file bytes gzipped
for gz in "$site"/*.gz; do
  f="${gz%.gz}"
  name="$(basename "$f")"
  plain=$(stat -c %s "$f"); packed=$(stat -c %s "$gz")
  case "$name" in
    ballworks.choice.*|ballworks.first.*|ballworks.more.*|ballworks.rest.*|manifest.json) rest=$((rest + packed)) ;;
    *) menu=$((menu + packed)) ;;
  esac
  printf 'web: %-34s %10d %10d\n' "$name" "$plain" "$packed"
done
printf 'web: %-34s %10s %10d\n' "the menu's share, gzipped" "" "$menu"
printf 'web: %-34s %10s %10d\n' "all, gzipped" "" "$((menu + rest))"
echo "web: built $site"
