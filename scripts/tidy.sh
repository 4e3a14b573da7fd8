#!/usr/bin/env bash
# The static check (.clang-tidy: the bugprone, performance and clang-analyzer groups)
# over every source file of the release build's compile database. Exits non-zero on any
# finding, and prints only the findings. Usage: scripts/tidy.sh [FILE-REGEX]
# (default: everything under src/)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v run-clang-tidy >/dev/null || scripts/install-deps.sh test
# Configured each time, so the compile database names every source file there is now
# (the build's cache, its options included, is kept).
cmake --preset release >/dev/null
# The generated font tables must exist for the files that include them.
cmake --build --preset release --target ttt_graphics -j "$(nproc)" >/dev/null
# clang-tidy says for every file how many warnings of the system headers it left out,
# and run-clang-tidy names each command it runs: neither is a finding.
run-clang-tidy -p build/release -quiet -j "$(nproc)" "${1:-$PWD/src/}" 2>&1 |
    { grep -Ev $'^(\e\\[[0-9;]*m)*[0-9]+ warnings? generated\\.$|^clang-tidy(-[0-9]+)? ' || true; }
echo "tidy.sh: no finding"
