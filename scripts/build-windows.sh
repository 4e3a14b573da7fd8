#!/usr/bin/env bash
# Builds the game as a native 64-bit Windows program with Debian's mingw-w64 and packs
# it for players: build/windows/tictactoe.exe, build/windows/tictactoe-windows.zip, the
# installer build/windows/tictactoe-setup.exe (Debian's NSIS) and its winget manifests
# in build/windows/winget/. All are dated by the last commit (scripts/source-date-epoch.sh),
# so two builds of one commit are the same byte for byte.
#
# SDL2 and libpng have no mingw-w64 packages in Debian, so they are built here from
# Debian's own source packages, of the versions this machine's libsdl2-dev and
# libpng-dev come from, static, once: the results are kept in a cache folder
# ($TICTACTOE_CACHE, else ~/.cache/tictactoe) keyed by version and build options.
# The source packages are fetched through a private apt folder in that cache; this
# machine's apt configuration is not touched.
set -euo pipefail
# The libraries are built inside $(...): without this, a failed step there would not
# stop the script, and a library could be built from a source that was never unpacked.
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source_dir=$PWD

scripts/install-deps.sh windows

# Every date the build writes (the program's link time stamp, the zip's dates) is this
# one, so that two builds of one commit are the same byte for byte.
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH

jobs=$(nproc)
cache=${TICTACTOE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tictactoe}
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
mkdir -p "$cache"

# The deb-src twins of the machine's own deb entries (the same mirror, suites and key).
apt_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no")
                    for (n = split(suites, s, " "); n > 0; n--)
                        printf "deb-src %s%s %s %s\n", (key ? "[signed-by=" key "] " : ""), uris, s[n], comps
                types = uris = suites = comps = key = enabled = ""
            }
            /^[[:space:]]*$/ { flush(); next }
            /^#/ { next }
            { value = $0; sub(/^[^:]*:[[:space:]]*/, "", value) }
            tolower($1) == "types:" { types = value }
            tolower($1) == "uris:" { uris = value }
            tolower($1) == "suites:" { suites = value }
            tolower($1) == "components:" { comps = value }
            tolower($1) == "signed-by:" { key = value }
            tolower($1) == "enabled:" { enabled = value }
            END { flush() }
        ' "$file"
    done
}

# Fetches source package $1 into the cache, at version $2 when the archive still has
# it, else at the newest it can deliver, and prints the path of its .dsc.
fetch_source() {
    local package=$1 wanted=$2 apt=$cache/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources"
    apt_sources >"$apt/sources.list"
    local options=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
                   -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1
                   -o APT::Sandbox::User=root)
    apt-get "${options[@]}" -qq update >&2
    local versions version log=$apt/fetch-$package.log
    versions=$(apt-cache "${options[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -Vr)
    : >"$log"
    for version in $(printf '%s\n' "$wanted" $versions | awk '!seen[$0]++'); do
        # A version the archive no longer has is expected to fail: its errors are kept
        # in the log, shown if no version can be fetched at all.
        if (cd "$apt/sources" && apt-get "${options[@]}" -qq source --download-only "$package=$version") >>"$log" 2>&1; then
            [ "$version" = "$wanted" ] || echo "== $package $wanted is not in the archive: building $version" >&2
            echo "$apt/sources/${package}_${version#*:}.dsc"
            return
        fi
    done
    cat "$log" >&2
    echo "build-windows.sh: the source package $package cannot be fetched" >&2
    exit 1
}

# The cache folder of source package $1 at version $2 built with the options that follow.
library_prefix() {
    local package=$1 version=$2
    shift 2
    # The compiler's version on its own line first: a failure inside a command's
    # arguments would not stop the script.
    local compiler key
    compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
    key=$(printf '%s\n' "$@" "$compiler" | cat - "$toolchain" | sha256sum | cut -c1-12)
    echo "$cache/windows/$package-${version//[:~]/_}-$key"
}

# Builds the CMake project of source package $1, wanted at version $2 (the version this
# machine's own library comes from), for Windows with the options that follow, and
# prints the cache folder it is installed in. Debian's patches are applied.
build_library() {
    local package=$1 version=$2
    shift 2
    # Small code builds faster, and the game spends next to no time in these libraries.
    set -- -DCMAKE_BUILD_TYPE=MinSizeRel "$@"
    local prefix
    prefix=$(library_prefix "$package" "$version" "$@")
    if [ ! -f "$prefix/.built" ]; then
        local dsc
        dsc=$(fetch_source "$package" "$version")
        version=$(sed -n 's/^Version: //p' "$dsc")
        prefix=$(library_prefix "$package" "$version" "$@")
    fi
    if [ ! -f "$prefix/.built" ]; then
        local work=$cache/windows/work-$package
        rm -rf "$work" "$prefix"
        mkdir -p "$work"
        # Unpacked with Debian's patches applied; a failure here stops the build (a
        # library without its security patches is not built at all).
        dpkg-source -q -x "$dsc" "$work/source" >&2 ||
            { echo "build-windows.sh: cannot unpack $dsc" >&2; exit 1; }
        echo "== building $package $version for Windows" >&2
        local start=$SECONDS
        cmake -S "$work/source" -B "$work/build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/configure.log" 2>&1 ||
            { cat "$work/configure.log" >&2; exit 1; }
        cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 50 "$work/build.log" >&2; exit 1; }
        cmake --install "$work/build" >/dev/null
        echo "== $package built in $((SECONDS - start)) s" >&2
        touch "$prefix/.built"
        rm -rf "$work"
    fi
    echo "$prefix"
}

# The version of the source package that this machine's own -dev package $1 comes from.
# Where the package is installed for several architectures (a cross build's -dev
# packages), the machine's own architecture answers, once.
source_version() {
    local version
    version=$(dpkg-query -W -f='${source:Version}\n' "$1:$(dpkg --print-architecture)")
    [ -n "$version" ] || { echo "build-windows.sh: $1 is not installed" >&2; exit 1; }
    echo "$version"
}

# SDL serves as window, keyboard and sound only: the rest is left out (the window is
# drawn without a renderer, sound goes through WASAPI or winmm), which makes it build
# faster and the program smaller.
sdl_version=$(source_version libsdl2-dev)
sdl=$(build_library libsdl2 "$sdl_version" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_VULKAN=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DSDL_RENDER=OFF -DSDL_DIRECTX=OFF -DSDL_XINPUT=OFF -DSDL_OFFSCREEN=OFF)

png_version=$(source_version libpng-dev)
png=$(build_library libpng1.6 "$png_version" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON)

build=$source_dir/build/windows
# Libraries found in other folders than last time (another cache, a newer version) are
# looked for anew: CMake's cache would keep pointing at the old ones. The stamp of the
# folders is written only once a configure with them has succeeded.
fresh=()
if [ -f "$build/CMakeCache.txt" ] && [ "$(cat "$build/windows-deps" 2>/dev/null)" != "$sdl;$png" ]; then
    fresh=(--fresh)
fi
cmake --preset windows "${fresh[@]}" -DTICTACTOE_WINDOWS_DEPS="$sdl;$png" -DSDL2_DIR="$sdl/lib/cmake/SDL2" >/dev/null
echo "$sdl;$png" >"$build/windows-deps"
cmake --build --preset windows -j "$jobs"

# The zip: the program, its two stroked fonts in a fonts folder beside it, and a
# README for players, all in one folder. Its entries are listed in one order and have
# one set of modes, whatever the folder's order on disk and the umask; the zip's local
# times are UTC's.
stage=$build/package
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/TicTacToe" >/dev/null
chmod -R u=rwX,go=rX "$stage"
rm -f "$build/tictactoe-windows.zip"
(cd "$stage" && find TicTacToe -type f | LC_ALL=C sort >"$build/zip-files" &&
    TZ=UTC cmake -E tar cf "$build/tictactoe-windows.zip" --format=zip --files-from="$build/zip-files")

# The installer (packaging/windows/tictactoe.nsi): the same files, listed for makensis
# in the zip's order, each folder's files after a SetOutPath to it; the uninstaller
# deletes exactly these.
files_nsh=$build/installer-files.nsh remove_nsh=$build/installer-remove.nsh
: >"$files_nsh"
: >"$remove_nsh"
folder=
while read -r file; do
    relative=${file#TicTacToe/}
    here=$(dirname "$relative")
    if [ "$here" != "$folder" ]; then
        folder=$here
        if [ "$folder" = . ]; then
            echo 'SetOutPath "$INSTDIR"' >>"$files_nsh"
        else
            echo "SetOutPath \"\$INSTDIR\\${folder//\//\\}\"" >>"$files_nsh"
        fi
    fi
    echo "File \"$stage/$file\"" >>"$files_nsh"
    echo "Delete \"\$INSTDIR\\${relative//\//\\}\"" >>"$remove_nsh"
done <"$build/zip-files"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
size_kb=$(du -sk --apparent-size "$stage/TicTacToe" | cut -f1)
rm -f "$build/tictactoe-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DICON="$build/src/resources/tictactoe.ico" \
    -DFILES="$files_nsh" -DREMOVE="$remove_nsh" -DSIZE_KB="$size_kb" -DOUTFILE="$build/tictactoe-setup.exe" \
    "$source_dir/packaging/windows/tictactoe.nsi" >&2

# The winget manifests (packaging/winget) for this installer: all but its download
# address, which only the maintainer who uploads it knows.
sha256=$(sha256sum "$build/tictactoe-setup.exe" | cut -d' ' -f1)
release_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)
rm -rf "$build/winget"
mkdir -p "$build/winget"
for template in "$source_dir"/packaging/winget/*.yaml.in; do
    sed -e "s/@VERSION@/$version/g" -e "s/@SHA256@/$sha256/g" -e "s/@RELEASE_DATE@/$release_date/g" \
        "$template" >"$build/winget/$(basename "$template" .in)"
done

echo "Built $build/tictactoe.exe ($(stat -c %s "$build/tictactoe.exe") bytes)"
echo "Packed $build/tictactoe-windows.zip ($(stat -c %s "$build/tictactoe-windows.zip") bytes)"
echo "Packed $build/tictactoe-setup.exe ($(stat -c %s "$build/tictactoe-setup.exe") bytes)"
