#!/usr/bin/env bash
# Makes the Debian package build/deb/tictactoe_VERSION_amd64.deb: installs what is
# missing, builds the release configuration as the package installs it (the deb
# preset: /usr, the programs in /usr/games) with Debian's build flags, and packs what
# `cmake --install` installs with CPack. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh deb

# Debian's compiler and linker flags for packages, every hardening feature on. CMake
# does not read CPPFLAGS, so they go with the compiler's flags, as debhelper does it.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake --preset deb \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset deb -j "$(nproc)"

rm -f build/deb/tictactoe_*.deb
(cd build/deb && cpack -G DEB >/dev/null)
deb=$(ls build/deb/tictactoe_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends
echo "$(stat -c %s "$deb") bytes"
echo "$deb"
