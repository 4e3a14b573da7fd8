#!/usr/bin/env bash
# CI's i386 step: the 32-bit package, where the compiler has no 128-bit integers. The
# package is built (scripts/build-deb.sh i386) and lintian-clean; the graphics kernel's
# tests, the line walker's exact arithmetic among them, are cross-built and run under
# qemu-user; and the packaged replay plays a whole run as this machine's build does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh release
scripts/install-deps.sh cross-i386
jobs=$(nproc)

deb=$(scripts/build-deb.sh i386 | tail -n 1)
report=$(lintian --display-info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "lintian: ${report:-(nothing to report)}"
if grep -q '^[EW]: ' <<<"$report"; then
    echo "FAIL: lintian finds errors or warnings in the i386 package" >&2
    exit 1
fi

build=build/i386-tests
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/debian-i386.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTICTACTOE_TESTS=ON -DTICTACTOE_BENCH=OFF -DTICTACTOE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target graphics_kernel_tests >/dev/null
qemu-i386 "$build/tests/graphics/graphics_kernel_tests" --gtest_brief=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/package"
[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target tictactoe-replay >/dev/null
for side in i386 native; do
    if [ "$side" = i386 ]; then
        replay=(qemu-i386 "$work/package/usr/games/tictactoe-replay")
    else
        replay=(build/release/src/replay/tictactoe-replay)
    fi
    rm -rf "$work/root"
    "${replay[@]}" --keys-file docs/shots/credits.keys --root "$work/root" --shots "$work/$side-shots" >"$work/$side.log"
    mv "$work/root" "$work/$side"
done
cmp "$work/i386.log" "$work/native.log"
cmp "$work/i386/TicTacToe.txt" "$work/native/TicTacToe.txt"
diff -r "$work/i386-shots" "$work/native-shots"
echo "i386: the packaged replay gives this machine's screens, log and credits file"
