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

echo "== fuzz run (${seconds} s)"
build/fuzz/fuzz/match_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/match.dict -artifact_prefix=build/fuzz/ -print_final_stats=1 "$corpus" </dev/null
