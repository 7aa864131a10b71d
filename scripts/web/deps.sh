#!/usr/bin/env bash
# Builds the libraries the browser version links (SDL2, SDL2_image with its
# built-in PNG decoder, Box2D) from
# Debian's own source packages with emscripten, as static libraries, into a
# cache folder keyed by the toolchain and library versions (BW_WEB_CACHE,
# default ~/.cache/ballworks-web). Quick when cached. Says how each library's
# configuring, building and installing goes, with a line every 15 s while one
# runs; scripts/web/build.sh finds the libraries through bw_web_prefix.
# What it needs from the system comes first, from scripts/deps.sh --web.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bw_no_options "$@"

jobs="$(nproc)"
"$BW_ROOT/scripts/deps.sh" --web

if [ -d /var/cache/ballworks-web ] && [ "$BW_WEB_CACHE" != /var/cache/ballworks-web ]; then
  echo "web: /var/cache/ballworks-web, where older versions kept this cache, is no longer used: delete it as root"
fi
prefix="$(bw_web_prefix)"
key="$(basename "$prefix")"
# One build of a version at a time: a second caller (another checkout or build
# folder) waits for the first, then finds the libraries cached, instead of
# deleting the first one's work folder under it.
mkdir -p "$BW_WEB_CACHE"
exec 9>"$BW_WEB_CACHE/.lock-$key"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "web: the browser's libraries are cached in $prefix"
  exit 0
fi
echo "web: building the browser's libraries once, into $prefix"

# ---- fetch the sources of the same versions as the installed -dev packages ----
work="$BW_WEB_CACHE/work-$key"
rm -rf "$work"; mkdir -p "$work/src"
declare -A srcdir
for s in "${BW_WEB_SOURCES[@]}"; do
  pkg="${s%%:*}"; dev="${s#*:}"
  ver="$(dpkg-query -W -f='${Version}' "$dev")"
  echo "web: fetching source $pkg $ver"
  mkdir -p "$work/src/$pkg"
  ( cd "$work/src/$pkg" && { apt-get source -qq "$pkg=$ver" >/dev/null 2>&1 || apt-get source -qq "$pkg" >/dev/null; } )
  d="$(find "$work/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)"
  [ -n "$d" ] || { echo "web: no source tree for $pkg" >&2; exit 1; }
  srcdir[$pkg]="$d"
done

mkdir -p "$prefix"
# The sources' folder named /src in what the compiler writes (SDL names its
# source files in a few messages): the libraries, and so the game built with
# them, come out the same whoever builds them, wherever their cache is.
flags="$BW_WEB_CFLAGS -ffile-prefix-map=$work/src=/src"
# step NAME WHAT LOG COMMAND...: runs COMMAND with its output in LOG, saying
# what it does, then every 15 s how long it has run (and how far make has got,
# from its "[ 45%]" lines); on failure, the log's end, and its status is 1.
step() {
  local name="$1" what="$2" log="$3" t0=$SECONDS last=$SECONDS pct
  shift 3
  echo "web: $name: $what"
  rm -f "$log.rc"
  ( rc=0; "$@" > "$log" 2>&1 || rc=$?; echo "$rc" > "$log.rc" ) &
  while [ ! -s "$log.rc" ]; do
    sleep 1
    if [ $((SECONDS - last)) -ge 15 ]; then
      pct="$(grep -o '^\[ *[0-9]*%\]' "$log" 2>/dev/null | tail -1 | tr -d '[] ' || true)"
      echo "web: $name: $what, $(bw_mins $((SECONDS - t0)))${pct:+, $pct done}"
      last=$SECONDS
    fi
  done
  wait
  if [ "$(cat "$log.rc")" != 0 ]; then
    tail -40 "$log"
    echo "web: $name: $what failed" >&2
    return 1
  fi
}
build() {  # build NAME SRC CMAKE-ARGS...
  local name="$1" src="$2" t0=$SECONDS; shift 2
  step "$name" configuring "$work/$name.configure.log" \
    emcmake cmake -S "$src" -B "$work/build/$name" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-sUSE_SDL=0" \
    -DBUILD_SHARED_LIBS=OFF "$@" || exit 1
  step "$name" building "$work/$name.build.log" cmake --build "$work/build/$name" -j"$jobs" || exit 1
  step "$name" installing "$work/$name.install.log" cmake --install "$work/build/$name" || exit 1
  echo "web: $name: ready in $(bw_mins $((SECONDS - t0)))"
}

# SDL2 with only what the game uses in a browser: video, events, render,
# timers, touch, keyboard and mouse. Left out: audio (a browser plays the
# game's sound on its own audio graph), the joystick, haptic,
# sensor, power, locale, misc and filesystem subsystems, desktop OpenGL, the
# offscreen video driver, the C library's iconv with its big East
# Asian tables (SDL's own converter does UTF-8/16/32 and Latin-1), YUV
# pictures, RLE surfaces and the specialised blend/modulate and sub-byte
# palette blitters; the software renderer, kept for browsers without WebGL,
# blends through SDL's general blitter instead. Its C flags are the shared
# ones plus these switches (the later -DCMAKE_C_FLAGS wins).
sdl_lean="-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_A=0 -DSDL_HAVE_BLIT_AUTO=0"
build SDL2 "${srcdir[libsdl2]}" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_OPENGL=OFF \
  -DSDL_OFFSCREEN=OFF -DSDL_AUDIO=OFF -DSDL_SYSTEM_ICONV=OFF \
  -DCMAKE_C_FLAGS="$flags $sdl_lean"

build SDL2_image "${srcdir[libsdl2-image]}" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

build box2d "${srcdir[box2d]}" \
  -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SDL2_image's package file asks for libpng even when stb_image decodes PNG.
sed -i 's/^if(SDL2IMAGE_\(PNG\|JPG\) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
  "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"

# nlohmann-json is header-only: Debian's headers and CMake package, copied in
# so the browser build finds everything under one prefix.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
for d in /usr/share/cmake/nlohmann_json /usr/lib/cmake/nlohmann_json; do
  [ -d "$d" ] && cp -r "$d" "$prefix/share/cmake/"
done

# The Closure Compiler, which shrinks the game's JS (CMakeLists.txt uses it when
# it is here), from npm at the version this emscripten release was made with.
# `npm ci` installs exactly what scripts/web/closure/package-lock.json names and
# refuses any package whose contents do not match the hash recorded there; no
# package's install scripts run. Without npm the game still builds, with a
# larger ballworks.js.
mkdir -p "$prefix/closure"
cp "$BW_ROOT/scripts/web/closure/package.json" "$BW_ROOT/scripts/web/closure/package-lock.json" "$prefix/closure/"
# npm's own cache and logs go in the work folder (deleted below), not in ~/.npm.
if ! command -v npm >/dev/null; then
  rm -rf "$prefix/closure"
  echo "web: there is no npm here to install the Closure Compiler with; ballworks.js will be larger" >&2
elif step "the Closure Compiler" "installing with npm ci" "$work/closure.log" \
    env npm_config_cache="$work/npm-cache" npm_config_logs_dir="$work/npm-logs" npm_config_update_notifier=false \
    npm ci --prefix "$prefix/closure" --ignore-scripts --no-audit --no-fund --silent; then
  echo "web: the Closure Compiler: installed in $prefix/closure"
else
  rm -rf "$prefix/closure"
  echo "web: could not install the Closure Compiler with npm; ballworks.js will be larger" >&2
fi
rm -rf "$work"
touch "$prefix/.complete"
echo "web: the browser's libraries built in $(bw_mins "$SECONDS"), into $prefix"
