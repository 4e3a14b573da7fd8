#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite: once as
# built for release, once under AddressSanitizer and UndefinedBehaviorSanitizer; then
# the browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
for preset in release sanitize; do
    echo "== $preset build"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset tests"
    ctest --preset "$preset" -j "$jobs"
done

scripts/fuzz.sh

# The browser build, played in Debian's Chromium.
echo "== web build"
cmake --preset web
cmake --build --preset web -j "$jobs"
echo "== web tests"
tests/web/run.sh
