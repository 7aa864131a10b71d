# Shared by the scripts (sourced, not run): running a command as root, and
# installing Debian packages.
#
# What the scripts change on the system is all done here, through apt-get:
# packages, and (for the browser build) one apt source file of their own.
# Everything else they write stays in the checkout, and the browser build's
# libraries in a cache folder of the user's (scripts/web/common.sh).

BW_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The game's packages: to build it, run it and test it.
BW_PACKAGES=(
  build-essential cmake pkg-config python3
  libbox2d-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  librsvg2-bin pngquant advancecomp sox libsox-fmt-all
)
# The test command's, besides those: emscripten, the tools to unpack Debian's
# source packages, Chromium and Node for the browser build and its test, and a
# virtual X server with xdotool for the test that plays a real window.
BW_WEB_PACKAGES=(emscripten dpkg-dev zopfli chromium nodejs xvfb xdotool)
# And npm, which installs the Closure Compiler that shrinks the game's JS
# (scripts/web/deps.sh): Debian's, unless this machine's Node.js brings its own
# (NodeSource's does, and Debian's npm cannot be installed beside it).
command -v npm >/dev/null || BW_WEB_PACKAGES+=(npm)

# bw_usage [FILE]: prints the comment block at the top of a script (after the
# #! line), without the "# ": its usage.
bw_usage() {
  awk 'NR == 1 && /^#!/ { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "${1:-$0}"
}

# bw_no_options "$@": for a script that takes none: --help prints its usage,
# anything else is an error (exit 2).
bw_no_options() {
  case "${1:-}" in
    "") ;;
    -h|--help) bw_usage; exit 0 ;;
    *) echo "$(basename "$0"): takes no arguments, not $1 (try --help)" >&2; exit 2 ;;
  esac
}

# bw_mins SECONDS: "4m05s".
bw_mins() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# bw_suite NAME COMMAND...: runs one suite of tests: says its name as it
# starts, then whether it passed and in how long; records "passed NAME" or
# "failed NAME" in $BW_SUITES_FILE. Its status is the suite's.
bw_suite() {
  local name="$1" t0=$SECONDS rc=0
  shift
  echo "test: ---- $name"
  "$@" || rc=$?
  if [ $rc = 0 ]; then
    echo "test: passed: $name ($(bw_mins $((SECONDS - t0))))"
    echo "passed $name" >> "$BW_SUITES_FILE"
  else
    echo "test: FAILED: $name (exit $rc, after $(bw_mins $((SECONDS - t0))))"
    echo "failed $name" >> "$BW_SUITES_FILE"
  fi
  return $rc
}

# bw_suites_summary FILE: the verdict of the suites recorded in FILE: a line
# naming those that failed, if any, then "N passed, N failed" on a line of its
# own. Fails if any failed.
bw_suites_summary() {
  local passed failed
  passed=$(grep -c '^passed ' "$1" || true)
  failed=$(grep -c '^failed ' "$1" || true)
  echo
  if [ "$failed" -gt 0 ]; then
    echo "test: failed: $(sed -n 's/^failed //p' "$1" | paste -sd ';' | sed 's/;/; /g')"
  else
    echo "test: every suite passed"
  fi
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
}

# bw_as_root CMD...: runs CMD as root: directly when root, else through sudo.
bw_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "$(basename "$0"): needs root for: $*" >&2
    echo "  There is no sudo here: run this once as root, or install sudo (as root: apt-get install sudo)" >&2
    echo "  and add yourself to the sudo group." >&2
    exit 1
  fi
}

# bw_missing PKG...: prints the packages of the list that are not installed.
bw_missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# bw_apt_install PKG...: installs the packages that are missing, saying first
# which and how (as root, or through sudo), with apt-get's progress.
bw_apt_install() {
  local missing
  mapfile -t missing < <(bw_missing "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  local how="as root"
  [ "$(id -u)" -eq 0 ] || how="through sudo"
  echo "Installing with apt-get ($how), with what they need: ${missing[*]}"
  bw_apt_update
  bw_apt_get install -y --no-install-recommends "${missing[@]}"
  echo "Installed: ${missing[*]}"
}

# bw_apt_update: apt-get update, once a run.
bw_apt_update() {
  [ -n "${BW_APT_UPDATED:-}" ] && return 0
  echo "apt-get: updating the package lists"
  bw_apt_get update
  BW_APT_UPDATED=1
}

# bw_apt_get ARG...: apt-get as root, never asking, quiet but for its errors
# and a line of progress every 10 % or so of its downloading and installing
# (from its status descriptor, which sudo would close: the root shell opens it
# onto the pipe). Debconf's note that, without apt-utils, it configures each
# package when it is set up rather than all at once beforehand is left out:
# nothing is lost by it.
bw_apt_get() {
  # shellcheck disable=SC2016
  bw_as_root env DEBIAN_FRONTEND=noninteractive sh -c 'exec apt-get -qq -o APT::Status-Fd=3 "$@" 3>&1 >/dev/null' \
    apt-get "$@" 2> >(grep -v '^debconf: delaying package configuration, since apt-utils is not installed' >&2) \
    | bw_apt_progress
}

# Reads apt-get's status lines ("dlstatus:N:PERCENT:TEXT", "pmstatus:PKG:PERCENT:TEXT")
# and prints one when the stage changes, each 10 % step, and at least every 20 s
# on a long one.
bw_apt_progress() {
  local line stage pct text last_stage="" last_step=-1 last_at=0 step
  # The package field may carry its architecture (libc6:amd64).
  local re='^(dl|pm)status:[^:]*(:[^:0-9][^:]*)?:([0-9]+)(\.[0-9]*)?:(.*)$'
  while IFS= read -r line; do
    [[ "$line" =~ $re ]] || continue
    stage=downloading; [ "${BASH_REMATCH[1]}" = pm ] && stage=installing
    pct="${BASH_REMATCH[3]}"; text="${BASH_REMATCH[5]}"
    step=$((pct / 10))
    if [ "$stage" != "$last_stage" ] || [ "$step" -gt "$last_step" ] || [ $((SECONDS - last_at)) -ge 20 ]; then
      printf 'apt-get: %s %3d%%  %s\n' "$stage" "$pct" "$text"
      last_stage="$stage"; last_step=$step; last_at=$SECONDS
    fi
  done
}
