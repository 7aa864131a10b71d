#!/usr/bin/env bash
# Builds the browser version and serves it. By default only this machine can
# open it (http://127.0.0.1:8080/); --lan serves on every network interface so
# a phone on the same network can open the address printed.
#   scripts/web/serve.sh [--lan] [--port N] [--no-build]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
host=127.0.0.1; port=8080; build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) host=0.0.0.0 ;;
    --port) [ $# -ge 2 ] || { echo "serve.sh: --port needs a number" >&2; exit 2; }; port="$2"; shift ;;
    --no-build) build=0 ;;
    -h|--help) bw_usage; exit 0 ;;
    *) echo "serve.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ "$build" = 1 ] && "$BW_ROOT/scripts/web/build.sh"
site="$BW_WEB_BUILD/site"
[ -f "$site/index.html" ] || { echo "serve.sh: no build in $site; run without --no-build" >&2; exit 1; }
echo
if [ "$host" = 0.0.0.0 ]; then
  echo "Ballworks for phones: open one of these on a phone on the same network:"
  for ip in $(hostname -I 2>/dev/null); do
    case "$ip" in *:*) continue ;; esac
    echo "  http://$ip:$port/"
  done
  echo "  (on this machine: http://127.0.0.1:$port/)"
else
  echo "Ballworks: open http://127.0.0.1:$port/ (add --lan to open it from a phone)"
fi
echo "Ctrl+C stops the server."
exec python3 "$BW_ROOT/scripts/web/serve.py" "$site" --host "$host" --port "$port"
