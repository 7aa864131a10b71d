#!/usr/bin/env bash
# The browser test: installs what it needs (emscripten, Chromium, the test's
# npm packages), builds the browser version, serves it on 127.0.0.1 and plays
# it in headless Chromium on a phone-sized touch screen.
# BW_WEB_SHOTS=DIR keeps the screenshots.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$BW_ROOT"
bw_apt_install chromium python3
command -v node >/dev/null || bw_apt_install nodejs
command -v npm >/dev/null || bw_apt_install npm
scripts/web/build.sh

# The test's one npm package, exactly as locked; installed again only when the lock changes.
t=tests/web
stamp="$t/node_modules/.lock-$(sha256sum "$t/package-lock.json" | cut -c1-16)"
if [ ! -f "$stamp" ]; then
  (cd "$t" && npm ci --no-audit --no-fund --loglevel=error)
  touch "$stamp"
fi
export BW_WEB_SITE="$BW_WEB_BUILD/site"
node --test "$t/web.test.mjs"
