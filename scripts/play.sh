#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target tictactoe
exec build/release/src/tictactoe
