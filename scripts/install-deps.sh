#!/usr/bin/env bash
# Installs what building, playing and testing need on Debian 12, through sudo when not
# root. Only packages that are missing are installed.
# Usage: install-deps.sh [play|web|windows|deb|test|release|cross-ARCH]
#   cross-ARCH (cross-arm64, cross-armhf, cross-i386): the cross compiler and the
#   game's libraries for that Debian architecture, added to dpkg's architectures.
set -euo pipefail

what=${1:-test}

play_packages=(
    cmake g++ make pkg-config python3
    libsdl2-dev libpng-dev libgif-dev librsvg2-bin
    libspeechd-dev   # --speak through speech-dispatcher (built without it where it is missing)
    console-setup-linux hershey-fonts-data
)
web_packages=(
    emscripten
)
# The Windows build (scripts/build-windows.sh) and its tests under Wine.
windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev
    wine wine64
    nsis   # the Windows installer (makensis, the 64-bit Unicode stubs)
)
deb_packages=(
    dpkg-dev file lintian appstream
    git   # the fresh root of scripts/check-deb.sh is a clone of the checkout
)
test_packages=(
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-tidy clang-format
    xvfb xdotool x11-utils imagemagick libx11-dev openbox
    libgl1-mesa-dri   # OpenGL in software, for the window drawn through SDL's renderer
    desktop-file-utils groff-base
    libavcodec-dev libavformat-dev ffmpeg   # the replay's --video, and its tests reading it back
    chromium
    firefox-esr webkit2gtk-driver   # the page's core scenarios in the two other engines (tests/web/engines)
    speech-dispatcher   # the speech tests' own speech-dispatcher, heard through its generic module
    # A real screen reader in the tests: Orca on its own AT-SPI bus (at-spi2-core, dbus)
    orca python3-speechd at-spi2-core dbus dbus-x11
)

# CI's release stage (scripts/check-release.sh): builds made twice and compared, the
# Wayland run, the arm64 package run under qemu-user.
release_packages=(
    faketime diffoscope-minimal   # builds made under a moved clock, their differences shown
    weston                        # the Wayland compositor of the Wayland run
    qemu-user                     # the arm64 programs and tests run on this machine
)
# A cross build (scripts/build-deb.sh ARCH): the cross compiler, and for that
# architecture the libraries the game links and its tests need.
cross_packages() {
    local arch=$1
    case $arch in
        arm64) echo crossbuild-essential-arm64 ;;
        armhf) echo crossbuild-essential-armhf ;;
        i386) printf "%s\n" gcc-i686-linux-gnu g++-i686-linux-gnu ;;
        *) echo "install-deps.sh: no cross build for $arch" >&2; return 1 ;;
    esac
    local p
    for p in libsdl2-dev libpng-dev libgif-dev libspeechd-dev libx11-dev libgtest-dev; do
        echo "$p:$arch"
    done
}

packages=("${play_packages[@]}")
if [ "$what" = web ] || [ "$what" = test ]; then
    packages+=("${web_packages[@]}")
fi
if [ "$what" = windows ] || [ "$what" = test ]; then
    packages+=("${windows_packages[@]}")
fi
if [ "$what" = deb ] || [ "$what" = test ]; then
    packages+=("${deb_packages[@]}")
fi
if [ "$what" = test ]; then
    packages+=("${test_packages[@]}")
fi
if [ "$what" = release ]; then
    packages+=("${deb_packages[@]}" "${windows_packages[@]}" "${release_packages[@]}")
fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [[ $what == cross-* ]]; then
    arch=${what#cross-}
    mapfile -t cross < <(cross_packages "$arch")
    packages+=("${deb_packages[@]}" "${cross[@]}")
    # The libraries of another architecture come from the same archive once dpkg takes
    # that architecture (apt's lists are read again below, as something is missing).
    if [ "$arch" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
# The browser tests run on the Node their lock file pins (tests/web/run.sh); npm only
# installs it. A machine that has npm from elsewhere keeps its own, any other gets Debian's.
if [ "$what" = test ] && ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
