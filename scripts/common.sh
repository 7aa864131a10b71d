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
# which and how (as root, or through sudo).
bw_apt_install() {
  local missing
  mapfile -t missing < <(bw_missing "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  local how="as root"
  [ "$(id -u)" -eq 0 ] || how="through sudo"
  echo "Installing with apt-get ($how), with what they need: ${missing[*]}"
  bw_apt_update
  bw_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "Installed: ${missing[*]}"
}

# bw_apt_update: apt-get update, once a run.
bw_apt_update() {
  [ -n "${BW_APT_UPDATED:-}" ] && return 0
  bw_as_root apt-get update -qq
  BW_APT_UPDATED=1
}
