#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to
# the game (for example: scripts/play.sh --autoplay, or --window 1920x1080).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build Release
exec build/ballworks "$@"
