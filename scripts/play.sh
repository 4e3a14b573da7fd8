#!/usr/bin/env bash
# Installs what is missing, builds the game (with what installing it copies: the replay
# tool, the icons) and runs it in the folder this was started from, where the game writes
# TicTacToe.txt (and screenshots, without a pictures folder).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
(
    cd "$source_dir"
    scripts/install-deps.sh play
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(nproc)" --target ttt_installable
)
exec "$source_dir/build/release/src/tictactoe" "$@"
