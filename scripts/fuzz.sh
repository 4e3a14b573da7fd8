#!/usr/bin/env bash
# Builds the libFuzzer target with clang (the "fuzz" preset) and runs it for a bounded
# time from the seeds in fuzz/corpus. Fails on any crash, hang, leak or sanitizer
# report; the input that caused it is left in build/fuzz/ as crash-*, timeout-* or
# leak-*. Usage: fuzz.sh [SECONDS] (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}

echo "== fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# What a run finds stays out of the source tree.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus/"

# Inputs up to 64 bytes. A whole match is 5 bytes of kind and clock, then the keys of
# at most five moves of the user and the key that ends it: a refused entry and a good
# one for every move, with an Enter before each of their keys, come to 46 bytes in all.
# Longer inputs reach nothing more: a second refusal in a move leaves the game as the
# first left it (board unchanged, prompt area cleared, "please again", cursor put
# back), Enters are skipped, and keys after the match are never read. They would only
# make each run slower, and libFuzzer's default lets them grow to 4 KB.
echo "== fuzz run (${seconds} s)"
build/fuzz/fuzz/match_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=64 \
    -dict=fuzz/match.dict -artifact_prefix=build/fuzz/ -print_final_stats=1 "$corpus" </dev/null
