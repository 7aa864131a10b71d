#!/usr/bin/env bash
# Builds the game's content tree: scenes, templates, animations and demo
# scripts are copied; sprites and sounds are generated from our own sources.
# Generators run again only when their sources are newer than their output.
#   build_content.sh ROOT OUT [data|art|sounds]: the whole tree, or one step of it
#   (a game watching its sources runs just the step a saved file belongs to).
set -euo pipefail
src="$1/content"
tools="$1/tools"
out="$2"
only="${3:-}"
case "$only" in ""|data|art|sounds) ;; *) echo "build_content.sh: no step '$only' (data, art or sounds)" >&2; exit 2;; esac
step() { [ -z "$only" ] || [ "$only" = "$1" ]; }
mkdir -p "$out"

# Data files: mirror them (removed sources disappear from the output too).
if step data; then
for d in scenes templates animations demo; do
  rm -rf "$out/$d.tmp"
  if [ -d "$src/$d" ]; then cp -r "$src/$d" "$out/$d.tmp"; else mkdir -p "$out/$d.tmp"; fi
  rm -rf "$out/$d"; mv "$out/$d.tmp" "$out/$d"
done
for f in build.json; do
  if [ -f "$src/$f" ]; then cp "$src/$f" "$out/$f"; else rm -f "$out/$f"; fi
done
fi

newer() {  # newer STAMP FILE...: true when any FILE is newer than STAMP (or STAMP is missing)
  local stamp="$1"; shift
  [ -f "$stamp" ] || return 0
  [ -n "$(find "$@" -newer "$stamp" -print -quit 2>/dev/null)" ]
}

if step art && [ -f "$tools/make_art.py" ]; then
  art_sources=("$tools/make_art.py")
  [ -f "$tools/png_family.py" ] && art_sources+=("$tools/png_family.py")
  [ -d "$tools/art_kit" ] && art_sources+=("$tools/art_kit")
  [ -d "$tools/art" ] && art_sources+=("$tools/art")
  [ -d "$src/art" ] && art_sources+=("$src/art")
  [ -f "$src/build.json" ] && art_sources+=("$src/build.json")  # one level badge per level
  if newer "$out/.art-stamp" "${art_sources[@]}" || [ ! -f "$out/sprites.json" ]; then
    mkdir -p "$out/sprites"
    # The stamp takes the time the run began: a source saved during the run is newer, and runs again.
    touch "$out/.art-stamp.new"
    # The sprite table is made with the pictures, so it can never be stale.
    python3 "$tools/make_art.py" "$src/art" "$out/sprites" --meta "$out/sprites.json"
    mv "$out/.art-stamp.new" "$out/.art-stamp"
  fi
fi
if step sounds && [ -f "$tools/make_sounds.sh" ]; then
  sound_sources=("$tools/make_sounds.sh")
  [ -d "$tools/sounds" ] && sound_sources+=("$tools/sounds")
  if newer "$out/.sound-stamp" "${sound_sources[@]}"; then
    mkdir -p "$out/sounds"
    touch "$out/.sound-stamp.new"
    bash "$tools/make_sounds.sh" "$out/sounds"
    mv "$out/.sound-stamp.new" "$out/.sound-stamp"
  fi
fi
