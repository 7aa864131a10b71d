#!/usr/bin/env bash
# Installs what is missing, builds the game (only the game and its content, in
# build/) and starts it. Every argument goes to the game (for example:
# scripts/play.sh --autoplay, or --window 1920x1080; --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build Release -- ballworks
exec build/ballworks "$@"
