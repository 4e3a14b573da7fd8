#!/usr/bin/env bash
# CI's arm64 stage, on this (amd64) machine through qemu-user, with no binfmt handler
# needed: the arm64 Debian package built (scripts/build-deb.sh arm64) and checked by
# lintian (no error, no warning); the test suite cross-built and run under qemu-user;
# then a whole run of the packaged programs, which must give the same screens, log and
# credits file as this machine's own build, and a whole run of the packaged game in a
# window (on Wayland, as tests/release/wayland_run.py plays it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/install-deps.sh release
scripts/install-deps.sh cross-arm64
jobs=$(nproc)

echo "== arm64 package"
deb=$(scripts/build-deb.sh arm64 | tail -n 1)
echo "$deb: $(stat -c %s "$deb") bytes"
echo "== lintian"
report=$(lintian --display-info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "${report:-(nothing to report)}"
if grep -q '^[EW]: ' <<<"$report"; then
    echo "FAIL: lintian finds errors or warnings in the arm64 package" >&2
    exit 1
fi

# The whole suite but what cannot mean the same under an emulator: the out-of-memory
# faults (the game's and --check's) limit the address space, of which qemu-user itself
# takes more than the program; and the signal after the last wait holds the replay at
# a full standard-error pipe, whose first write the emulated start does not reach in
# the test's time. Both are run natively by the release and sanitize suites.
echo "== the test suite under qemu-user"
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$jobs" >/dev/null
ctest --preset arm64 -j "$jobs" -E '^faults\.(OutOfMemory\.|Check\.OutOfMemorySaysSoInOneLine$|SignalAfterTheLastWait\.)'

echo "== a whole run of the packaged arm64 programs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/package"
games=$work/package/usr/games
for program in tictactoe tictactoe-replay; do
    version=$(qemu-aarch64 "$games/$program" --version)
    [ "$version" = "$program $(dpkg-deb --field "$deb" Version)" ] ||
        { echo "FAIL: the packaged $program says '$version'" >&2; exit 1; }
done
# The game itself without a display: its report and exit code 1.
status=0
report=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" qemu-aarch64 "$games/tictactoe" </dev/null 2>&1) || status=$?
if [ "$status" -ne 1 ] || ! grep -qx 'Graphics error: Graphics hardware not detected' <<<"$report"; then
    echo "FAIL: the packaged game without a display: exit code $status, '$report'" >&2
    exit 1
fi
# This machine's own replay, as the release preset builds it.
if [ ! -f build/release/CMakeCache.txt ]; then
    cmake --preset release >/dev/null
fi
cmake --build --preset release -j "$jobs" --target tictactoe-replay >/dev/null
keys=docs/shots/credits.keys
for side in arm64 native; do
    if [ "$side" = arm64 ]; then
        replay=(qemu-aarch64 "$games/tictactoe-replay")
    else
        replay=(build/release/src/replay/tictactoe-replay)
    fi
    # One root for both: the log names the credits file's path.
    rm -rf "$work/root"
    "${replay[@]}" --keys-file "$keys" --root "$work/root" --shots "$work/$side-shots" >"$work/$side.log"
    mv "$work/root" "$work/$side"
done
for file in TicTacToe.txt Desktop/TicTacToe.txt; do
    cmp "$work/arm64/$file" "$work/native/$file"
done
cmp "$work/arm64.log" "$work/native.log"
diff -r "$work/arm64-shots" "$work/native-shots"
echo "same screens ($(ls "$work/arm64-shots" | wc -l) pictures), log ($(wc -l <"$work/arm64.log") lines) and credits file as this machine's build"

echo "== a whole run of the packaged arm64 game in a window"
tests/release/wayland_run.py "$games/tictactoe" qemu-aarch64
