# Shared settings of the web scripts (sourced, not run).
# BW_WEB_CACHE: where the dependency libraries built for the browser are kept
# (default /var/cache/ballworks-web); each toolchain/library version set gets
# its own folder below it, so a change of either builds afresh.
BW_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BW_WEB_CACHE="${BW_WEB_CACHE:-/var/cache/ballworks-web}"
BW_WEB_BUILD="${BW_WEB_BUILD:-$BW_ROOT/build-web}"
# The optimiser's JS passes need Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The Debian source packages built for the browser, by binary -dev package.
BW_WEB_SOURCES=(libsdl2:libsdl2-dev libsdl2-mixer:libsdl2-mixer-dev libsdl2-image:libsdl2-image-dev box2d:libbox2d-dev)
# Every compile and link: SDL2's headers, never emscripten's old built-in SDL.
BW_WEB_CFLAGS="-sUSE_SDL=0 -O2"

bw_as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# apt_install PKG...: installs the packages that are missing (apt-get update once).
bw_apt_install() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web: installing ${missing[*]}"
  if [ -z "${BW_APT_UPDATED:-}" ]; then bw_as_root apt-get update -qq; BW_APT_UPDATED=1; fi
  DEBIAN_FRONTEND=noninteractive bw_as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The version key of the dependency cache: the toolchain, the library versions
# and this recipe itself.
bw_web_key() {
  local v="" s
  v+="$(emcc --version 2>/dev/null | head -1)"
  for s in "${BW_WEB_SOURCES[@]}"; do
    v+=" ${s%%:*}=$(dpkg-query -W -f='${Version}' "${s#*:}" 2>/dev/null || echo none)"
  done
  v+=" $(sha256sum "$BW_ROOT/scripts/web/deps.sh" | cut -c1-16)"
  echo "$v" | sha256sum | cut -c1-16
}
