#!/usr/bin/env bash
# Builds the release preset and measures the game's pace and cost: the title's ring
# cycle and the credits' rain frame against their limits, delay() against its nominal
# time, the CPU share while waiting at the move prompt and during the title (of the
# window beside a program that only sleeps to each 60 Hz refresh, and of the browser
# build in headless Chromium beside a page that changes one patch of a worker's canvas
# at every frame and a static page), how much of each rain frame the falling row is on
# the window, the CPU cost on the headless host, the peak memory of a match and the
# fuzz target's executions a second.
# One line a figure. Runs the real game in an X server of its own (Xvfb) when there is
# no display.
set -euo pipefail
cd "$(dirname "$0")/.."
# The options are the measuring script's: --help lists them before anything is
# installed or built.
for argument in "$@"; do
    case $argument in
        -h | --help) exec python3 bench/run_bench.py --help ;;
    esac
done
scripts/install-deps.sh test

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tictactoe tictactoe-bench-cost tictactoe-bench-delay tictactoe-bench-pixels tictactoe-bench-floor tictactoe-bench-schedule tictactoe-bench-client >/dev/null
# The browser build, measured in headless Chromium beside its floors.
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)" >/dev/null
# The replay's video of a whole run, on one core, against the run's own length.
cmake --build --preset release -j "$(nproc)" --target tictactoe-replay >/dev/null
python3 bench/video_bench.py build/release
exec python3 bench/run_bench.py build/release "$@"
