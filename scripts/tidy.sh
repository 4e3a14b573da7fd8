#!/usr/bin/env bash
# The static check (.clang-tidy: the bugprone, performance and clang-analyzer groups)
# over every source file of the release build's compile database. Exits non-zero on any
# finding. Usage: scripts/tidy.sh [FILE-REGEX]   (default: everything under src/)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v run-clang-tidy >/dev/null || scripts/install-deps.sh test
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
# The generated font tables must exist for the files that include them.
cmake --build --preset release --target ttt_graphics -j "$(nproc)" >/dev/null
exec run-clang-tidy -p build/release -quiet -j "$(nproc)" "${1:-$PWD/src/}"
