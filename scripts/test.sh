#!/usr/bin/env bash
# Installs what is missing, checks the code's format and runs the static check, then
# builds everything and runs the whole test suite: once as built for release, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the Windows build under Wine; the
# browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
# The format and the static check first: they fail within a minute, where the suites
# take many (the static check configures the release build for its compile database).
echo "== format"
scripts/check-format.sh
echo "== static check"
scripts/tidy.sh

for preset in release sanitize; do
    echo "== $preset build"
    cmake --preset "$preset" -DTICTACTOE_TESTS=ON
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset tests"
    ctest --preset "$preset" -j "$jobs"
done

# The Windows build, played under Wine (the release build holds the test program).
echo "== windows build"
scripts/build-windows.sh
echo "== windows tests under Wine"
cmake --build --preset release -j "$jobs" --target windows_tests
TEST_TMPDIR=$PWD/build/release/test-tmp build/release/tests/windows/windows_tests

scripts/fuzz.sh

# The browser build, played in Debian's Chromium.
echo "== web build"
cmake --preset web
cmake --build --preset web -j "$jobs"
echo "== web tests"
tests/web/run.sh
echo "== web tests in Firefox and WebKit"
tests/web/engines/run.sh
scripts/test-orca.sh
