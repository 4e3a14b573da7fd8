#!/usr/bin/env bash
# Makes the Debian package build/deb/tictactoe_VERSION_ARCH.deb: installs what is
# missing, builds the release configuration as the package installs it (the deb
# preset: /usr, the programs in /usr/games) with Debian's build flags, and packs what
# `cmake --install` installs with CPack. Prints the package's path last.
#   scripts/build-deb.sh          for this machine's architecture, in build/deb
#   scripts/build-deb.sh ARCH     cross-built for arm64, armhf or i386, in build/deb-ARCH
# Every file in the package is dated by the last commit (scripts/source-date-epoch.sh),
# so that two builds of one commit give the same package byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."

native=$(dpkg --print-architecture)
arch=${1:-$native}
if [ "$arch" = "$native" ]; then
    preset=deb
    scripts/install-deps.sh deb
else
    case $arch in
        arm64 | armhf | i386) ;;
        *) echo "build-deb.sh: no cross build for $arch (arm64, armhf, i386)" >&2; exit 2 ;;
    esac
    preset=deb-$arch
    scripts/install-deps.sh "cross-$arch"
    # Debian's tools then answer for the target: dpkg-buildflags gives its flags,
    # dpkg-shlibdeps reads its libraries' dependencies.
    eval "$(dpkg-architecture -a "$arch" -s 2>/dev/null)"
fi
build=build/$preset

SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH

# Debian's compiler and linker flags for packages, every hardening feature on. CMake
# does not read CPPFLAGS, so they go with the compiler's flags, as debhelper does it.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cflags=$(dpkg-buildflags --get CFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake --preset "$preset" \
    -DCMAKE_C_FLAGS="$cflags $cppflags" \
    -DCMAKE_CXX_FLAGS="$cxxflags $cppflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

rm -f "$build"/tictactoe_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tictactoe_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends
echo "$(stat -c %s "$deb") bytes"
echo "$deb"
