#!/usr/bin/env bash
# The browser test: installs what it needs (emscripten, Chromium, Node),
# builds the browser version, serves it on 127.0.0.1 and plays it in headless
# Chromium on a phone-sized touch screen, driving Chromium through its
# DevTools protocol directly (tests/web/cdp.mjs: no npm packages): the game,
# the page as a phone expects it, the whole game in two colours, the installed
# game offline, and the download and cold start over a phone's link
# (tests/web/load.test.mjs). Also checks the scripts' own arguments
# (tests/web/scripts.test.mjs).
# BW_WEB_SHOTS=DIR keeps the screenshots.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bw_no_options "$@"
cd "$BW_ROOT"
scripts/web/build.sh
export BW_WEB_SITE="$BW_WEB_BUILD/site"
node --test tests/web/scripts.test.mjs tests/web/serve.test.mjs tests/web/web.test.mjs tests/web/phone.test.mjs tests/web/music.test.mjs \
  tests/web/colours.test.mjs
# On its own: a service worker taking over is timed, and the other browsers
# running beside it (node runs test files side by side) can hold it up.
node --test tests/web/offline.test.mjs
# On its own too: the load test times the cold start over a slowed link and CPU.
node --test tests/web/load.test.mjs
node --test tests/web/scenes.test.mjs
# The mix as the speaker is given it, through a whole attract run.
node --test tests/web/mix.test.mjs
# The start's figures over slowed links (and each file fetched once a visit).
node --test tests/web/start.test.mjs
