#!/usr/bin/env bash
# CI's release stage: what players download, checked the way it is made.
#   scripts/check-release.sh          every step
#   scripts/check-release.sh STEP...  only those steps (names as listed below)
# Steps:
#   arm64            the arm64 package, lintian, the suite and a packaged run under qemu-user
#   i386             the i386 package (32-bit: no 128-bit integers), lintian, the graphics
#                    kernel's tests and a packaged run under qemu-user
#   windows-script   scripts/build-windows.sh stops at a failed library step, errors shown
#   reproducible     each artefact built twice, compared byte for byte
#   wayland          a whole run of the game as a native Wayland client (weston in Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."

# The Windows script's step after the cross builds': it is checked with -dev packages
# of several architectures installed.
all=(arm64 i386 windows-script reproducible wayland)
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=("${all[@]}")

for step in "${steps[@]}"; do
    echo "== release: $step"
    start=$SECONDS
    case $step in
        windows-script)
            scripts/install-deps.sh windows
            tests/release/build_windows_stops_test.sh
            ;;
        arm64) scripts/check-arm64.sh ;;
        i386) scripts/check-i386.sh ;;
        reproducible) scripts/check-reproducible.sh ;;
        wayland)
            scripts/install-deps.sh test
            scripts/install-deps.sh release
            [ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
            cmake --build --preset release -j "$(nproc)" --target tictactoe >/dev/null
            tests/release/wayland_run.py build/release/src/tictactoe
            ;;
        *) echo "check-release.sh: no step $step (steps: ${all[*]})" >&2; exit 2 ;;
    esac
    echo "== release: $step passed in $((SECONDS - start)) s"
done
