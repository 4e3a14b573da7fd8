#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset) and runs each for a bounded
# time from its seeds in fuzz/corpus/TARGET: the match for SECONDS, the run-text and the
# settings parsers for half as long each (their inputs run a hundred times faster). Fails
# on any crash, hang, leak or sanitizer report; the input that caused it is left in
# build/fuzz/ as crash-*, timeout-* or leak-*. Usage: fuzz.sh [SECONDS] (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}

echo "== fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# What a run finds stays out of the source tree.
corpora=$(mktemp -d)
trap 'rm -rf "$corpora"' EXIT

# fuzz_target NAME SECONDS LIBFUZZER-OPTIONS...
fuzz_target() {
    local name=$1 time=$2
    shift 2
    mkdir "$corpora/$name"
    cp "fuzz/corpus/$name"/* "$corpora/$name/"
    echo "== fuzz run: $name (${time} s)"
    "build/fuzz/fuzz/${name}_fuzz" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=build/fuzz/ -print_final_stats=1 "$@" "$corpora/$name" </dev/null
}

# Inputs up to 64 bytes. A whole match is 5 bytes of kind and clock, then the keys of
# at most five moves of the user and the key that ends it: a refused entry and a good
# one for every move, with an Enter before each of their keys, come to 46 bytes in all.
# Longer inputs reach nothing more: a second refusal in a move leaves the game as the
# first left it (board unchanged, prompt area cleared, "please again", cursor put
# back), Enters are skipped, and keys after the match are never read. They would only
# make each run slower, and libFuzzer's default lets them grow to 4 KB.
fuzz_target match "$seconds" -max_len=64 -dict=fuzz/match.dict

# A run text of a whole run is well under a hundred characters, a link a few dozen more,
# and a key file repeats its lines: 1 KiB reaches every path of each.
fuzz_target run_text $((seconds / 2)) -max_len=1024 -dict=fuzz/run_text.dict
fuzz_target settings $((seconds / 2)) -max_len=1024 -dict=fuzz/settings.dict
