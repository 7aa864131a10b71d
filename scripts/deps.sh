#!/usr/bin/env bash
# scripts/deps.sh [--web]: installs the Debian packages the game needs to build,
# run and test; with --web also those of the browser build and its test, and
# the apt source file the browser build fetches Debian's source packages from.
# Says first what it will install. As root it runs apt-get itself, otherwise
# through sudo. Quick when everything is there: nothing runs for what is installed.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
web=0
for a in "$@"; do
  case "$a" in
    --web) web=1 ;;
    -h|--help) bw_usage; exit 0 ;;
    *) echo "deps.sh: unknown option $a (try --help)" >&2; exit 2 ;;
  esac
done
packages=("${BW_PACKAGES[@]}")
if [ "$web" = 1 ]; then
  . "$BW_ROOT/scripts/web/common.sh"
  packages+=("${BW_WEB_PACKAGES[@]}")
  bw_web_add_sources
fi
bw_apt_install "${packages[@]}"
