#!/usr/bin/env bash
# The browser test: installs what it needs (emscripten, Chromium, Node),
# builds the browser version, checks that building its site again from the
# same tree gives the same bytes, serves it on 127.0.0.1 and plays it in
# headless Chromium on a phone-sized touch screen, driving Chromium through its
# DevTools protocol directly (tests/web/cdp.mjs: no npm packages): the game,
# the page as a phone expects it, the whole game in two colours, the installed
# game offline, and the download and cold start over a phone's link
# (tests/web/load.test.mjs). Also checks the scripts' own arguments
# (tests/web/scripts.test.mjs).
# Each test file is a suite of its own: its name is printed as it starts, its
# results as it ends, and the last line says how many passed and failed.
# BW_WEB_SHOTS=DIR keeps the screenshots.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bw_no_options "$@"
cd "$BW_ROOT"
# Run on its own, this script keeps its own tally; under scripts/test.sh, that one's.
own_tally=0
if [ -z "${BW_SUITES_FILE:-}" ]; then
  own_tally=1
  mkdir -p "$BW_WEB_BUILD"
  export BW_SUITES_FILE="$BW_WEB_BUILD/suites"
  : > "$BW_SUITES_FILE"
fi
finish() {
  if [ "$own_tally" = 1 ]; then
    bw_suites_summary "$BW_SUITES_FILE" && exit 0
    exit 1
  fi
  exit "$1"
}

if ! bw_suite "the browser build (build-web)" scripts/web/build.sh; then
  finish 1
fi
export BW_WEB_SITE="$BW_WEB_BUILD/site"

# The site's bytes, file by file, made again from the same tree: the content
# packed and the site put together anew (what every build does) must give the
# same files under the same names.
same_site() {
  local before after
  before="$(cd "$BW_WEB_SITE" && sha256sum -- * | sort -k2)"
  cmake --build "$BW_WEB_BUILD" --target web_offline || return 1
  after="$(cd "$BW_WEB_SITE" && sha256sum -- * | sort -k2)"
  if [ "$before" != "$after" ]; then
    echo "web: the site changed when made again from the same tree:"
    diff <(echo "$before") <(echo "$after") | sed -n 's/^[<>] /web:   /p'
    return 1
  fi
  echo "web: the site made again: the same $(echo "$after" | wc -l) files, byte for byte"
}
bw_suite "the site made again from the same tree is byte-identical" same_site || true

# Test files, each run by its own node --test, side by side or alone: each
# file's name as it starts, a line every 30 s saying which are still running,
# and each file's results as it ends: its tests and the figures it prints when
# it passed, all of its output when it failed.
logs="$BW_WEB_BUILD/test-logs"
mkdir -p "$logs"
run_files() {
  local f name left=() still last=$SECONDS
  declare -A started=()
  for f in "$@"; do
    name="$(basename "$f" .test.mjs)"
    echo "test: ---- $f"
    rm -f "$logs/$name.rc"
    ( rc=0; node --test "$f" > "$logs/$name.log" 2>&1 || rc=$?; echo "$rc" > "$logs/$name.rc" ) &
    started[$f]=$SECONDS
    left+=("$f")
  done
  while [ ${#left[@]} -gt 0 ]; do
    sleep 1
    still=()
    for f in "${left[@]}"; do
      name="$(basename "$f" .test.mjs)"
      if [ -s "$logs/$name.rc" ]; then
        report "$f" "$(cat "$logs/$name.rc")" $((SECONDS - started[$f]))
      else
        still+=("$f")
      fi
    done
    left=(${still[@]+"${still[@]}"})
    if [ ${#left[@]} -gt 0 ] && [ $((SECONDS - last)) -ge 30 ]; then
      echo "test: still running: $(printf '%s\n' "${left[@]}" | xargs -n1 basename | paste -sd ' ')"
      last=$SECONDS
    fi
  done
  wait
}
report() {  # report FILE STATUS SECONDS
  local f="$1" rc="$2" secs="$3" log
  log="$logs/$(basename "$f" .test.mjs).log"
  local counts
  counts="$(sed -n 's/^# \(pass\|fail\) \([0-9]*\)$/\2 \1ed/p' "$log" | paste -sd ',' | sed 's/,/, /')"
  if [ "$rc" = 0 ]; then
    # Its tests and what they print (TAP's comment lines), without TAP's bookkeeping.
    grep -E '^(ok|not ok) |^# [^ ]' "$log" | grep -vE '^# (Subtest:|(tests|suites|pass|fail|cancelled|skipped|todo|duration_ms) )' \
      | sed 's/^# //; s/^/  /' || true
    echo "test: passed: $f (${counts:-no tests counted}; $(bw_mins "$secs"))"
    echo "passed $f" >> "$BW_SUITES_FILE"
  else
    cat "$log"
    echo "test: FAILED: $f (exit $rc; ${counts:-no tests counted}; $(bw_mins "$secs"))"
    echo "failed $f" >> "$BW_SUITES_FILE"
  fi
}

run_files tests/web/goals.test.mjs tests/web/scripts.test.mjs tests/web/serve.test.mjs tests/web/web.test.mjs tests/web/phone.test.mjs \
  tests/web/music.test.mjs tests/web/colours.test.mjs
# On its own: a service worker taking over is timed, and the other browsers
# running beside it can hold it up.
run_files tests/web/offline.test.mjs
# On its own too: the load test times the cold start over a slowed link and CPU.
run_files tests/web/load.test.mjs
run_files tests/web/scenes.test.mjs
# The mix as the speaker is given it, through a whole attract run.
run_files tests/web/mix.test.mjs
# The start's figures over slowed links (and each file fetched once a visit).
run_files tests/web/start.test.mjs
if grep -q '^failed ' "$BW_SUITES_FILE"; then finish 1; fi
finish 0
