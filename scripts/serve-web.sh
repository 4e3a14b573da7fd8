#!/usr/bin/env bash
# Serves the browser build on this machine only, at http://127.0.0.1:8080/ (or the port
# given), building it first when it is missing. Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
site=build/web/site
[ -f "$site/tictactoe.wasm" ] || scripts/build-web.sh
echo "Play at http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
