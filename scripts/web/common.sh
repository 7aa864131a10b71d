# Shared settings of the web scripts (sourced, not run).
# BW_WEB_CACHE: where the dependency libraries built for the browser are kept
# (default $XDG_CACHE_HOME/ballworks-web, else ~/.cache/ballworks-web); each
# toolchain/library version set gets its own folder below it, so a change of
# either builds afresh.
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
BW_WEB_CACHE="${BW_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.cache}/ballworks-web}"
BW_WEB_BUILD="${BW_WEB_BUILD:-$BW_ROOT/build-web}"
# The optimiser's JS passes need Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The Debian source packages built for the browser, by binary -dev package.
BW_WEB_SOURCES=(libsdl2:libsdl2-dev libsdl2-image:libsdl2-image-dev box2d:libbox2d-dev)
# Every compile and link: SDL2's headers, never emscripten's old built-in SDL;
# the smallest code, kept as bitcode (-flto) so that the game's link optimises
# the libraries together with the game and drops what it never calls.
BW_WEB_CFLAGS="-sUSE_SDL=0 -Oz -flto"
# The one apt source file the scripts add: deb-src entries for the archive this
# machine already uses, so that `apt-get source` finds the libraries' sources.
BW_WEB_SRC_FILE=/etc/apt/sources.list.d/ballworks-web-src.sources

# The version key of the dependency cache: the toolchain, the library versions,
# this recipe itself and the flags it compiles with.
bw_web_key() {
  local v="" s
  v+="$(emcc --version 2>/dev/null | head -1)"
  for s in "${BW_WEB_SOURCES[@]}"; do
    v+=" ${s%%:*}=$(dpkg-query -W -f='${Version}' "${s#*:}" 2>/dev/null || echo none)"
  done
  v+=" $(cat "$BW_ROOT/scripts/web/deps.sh" "$BW_ROOT/scripts/web/closure/package-lock.json" | sha256sum | cut -c1-16)"
  v+=" $BW_WEB_CFLAGS"
  echo "$v" | sha256sum | cut -c1-16
}

# bw_web_prefix: the folder of the cache that holds (or will hold) the
# libraries of this toolchain and these versions.
bw_web_prefix() {
  echo "$BW_WEB_CACHE/$(bw_web_key)"
}

# The deb-src entries mirroring the machine's own deb entries.
bw_web_src_entries() {
  local f
  echo "# Added by Ballworks (scripts/deps.sh --web): source packages for the browser build."
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$BW_WEB_SRC_FILE" ] || continue
    # deb822 stanzas: keep those whose Types include "deb", retyped as deb-src.
    awk 'BEGIN { RS=""; FS="\n" }
      {
        isdeb = 0; out = ""
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^[ \t]*#/) continue
          if (line ~ /^Types:/) { if (line ~ /[ \t]deb([ \t]|$)/) isdeb = 1; continue }
          if (line ~ /^Enabled:[ \t]*no/) { isdeb = 0; break }
          out = out line "\n"
        }
        if (isdeb) printf "Types: deb-src\n%s\n", out
      }' "$f"
  done
  # One-line lists: "deb [opts] URI SUITE COMPONENTS..."
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
        i = 2; opts = ""
        if ($2 ~ /^\[/) { while (i <= NF) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } i++ } }
        uri = $i; suite = $(i + 1); comps = ""
        for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
        signed = ""
        if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
        printf "URIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
        if (signed != "") printf "Signed-By: %s\n", signed
        printf "\n"
      }' "$f" | awk 'BEGIN { RS=""; ORS="\n\n" } { print "Types: deb-src\n" $0 }'
  done
}

# bw_web_add_sources: writes the apt source file (saying so) when it is missing
# or out of date, and updates apt's lists. The machine's other sources are
# never changed.
bw_web_add_sources() {
  local entries
  entries="$(bw_web_src_entries)"
  if ! grep -q '^Types: deb-src' <<<"$entries"; then
    echo "web: found no Debian deb entries to mirror as deb-src; cannot fetch the sources" >&2
    exit 1
  fi
  [ -f "$BW_WEB_SRC_FILE" ] && [ "$(cat "$BW_WEB_SRC_FILE")" = "$entries" ] && return 0
  echo "Adding the apt source file $BW_WEB_SRC_FILE: deb-src entries for the"
  echo "Debian archive this machine uses, from which the browser build takes SDL2's and Box2D's sources"
  printf '%s\n' "$entries" | bw_as_root tee "$BW_WEB_SRC_FILE" >/dev/null
  BW_APT_UPDATED=
  bw_apt_update
}
