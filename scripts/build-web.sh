#!/usr/bin/env bash
# Builds the game for a web browser with Debian's emscripten: build/web/site then holds
# the page and everything it loads. Nothing is downloaded.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
echo "Built build/web/site: scripts/serve-web.sh serves it"
