#!/usr/bin/env bash
# The Debian package of this build (CPack, as scripts/build-deb.sh makes it) holds the
# staged install of the install_stage fixture, file for file, and depends on the
# packages of the libraries its programs are linked with.
#   package_test.sh BUILD_DIR STAGE WORK VERSION [ARCH [HOMEPAGE]]
# ARCH is the package's Debian architecture (a cross build's), else this machine's.
set -euo pipefail
build=$1 stage=$2 work=$3 version=$4 arch=${5:-$(dpkg --print-architecture)} homepage=${6:-}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb=$work/tictactoe_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$work" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }

# The control fields Debian needs, with what this build says.
while read -r name expected; do
    [ "$(field "$name")" = "$expected" ] || fail "$name is '$(field "$name")', not '$expected'"
done <<EOF
Package tictactoe
Version $version
Architecture $arch
Section games
Priority optional
EOF
# The game's web page where the build names one, and no Homepage that leads nowhere.
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage is '$(field Homepage)', not '$homepage'"
field Maintainer | grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer '$(field Maintainer)' is no name and address"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "the Description has no long part: $description"

# The same files as the staged install, where Debian wants manual pages and the
# changelog compressed.
packaged() {
    case "$1" in
        */share/man/* | */share/doc/*/changelog) echo "$1.gz" ;;
        *) echo "$1" ;;
    esac
}
(cd "$stage" && find . ! -type d | sed 's/^\.//' | sort) >"$work/staged"
while read -r path; do packaged "$path"; done <"$work/staged" | sort >"$work/expected"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's/^\.//' | sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" >"$work/files.diff" \
    || fail "the package's files are not the staged install's (- staged, + packaged):
$(cat "$work/files.diff")"

# Each file has the staged contents; programs are stripped of their symbols.
dpkg-deb --extract "$deb" "$work/root"
while read -r path; do
    staged=$stage$path
    unpacked=$work/root$(packaged "$path")
    [ -f "$unpacked" ] || continue   # already reported as missing
    if [ "$(head -c 4 "$staged" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
        if readelf -S "$unpacked" | grep -Eq ' \.(symtab|debug_info|comment) '; then
            fail "$path is not stripped"
        fi
    elif [[ $unpacked == *.gz ]]; then
        gzip -dc "$unpacked" | cmp -s - "$staged" || fail "$path is not the staged file, compressed"
    else
        cmp -s "$unpacked" "$staged" || fail "$path differs from the staged file"
    fi
done <"$work/staged"

# Depends names exactly the packages that hold the libraries the programs need.
owner() {
    local path=$1
    dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "/usr$path" 2>/dev/null || dpkg-query -S "${path#/usr}"
}
# Where a library the programs need is: ldd's answer natively; for another
# architecture's programs (which ldd cannot read), its multiarch folders.
multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
resolve() {
    local program=$1 lib=$2 folder
    if [ "$arch" = "$(dpkg --print-architecture)" ]; then
        ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }'
        return
    fi
    for folder in "/lib/$multiarch" "/usr/lib/$multiarch"; do
        [ -e "$folder/$lib" ] && { realpath -s "$folder/$lib"; return; }
    done
    return 0
}
needed=()
while read -r path; do
    [ "$(head -c 4 "$stage$path" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
    while read -r lib; do
        resolved=$(resolve "$stage$path" "$lib")
        [ -n "$resolved" ] || { fail "$path needs $lib, which is not found"; continue; }
        package=$(owner "$resolved" | cut -d: -f1 | head -n 1) || true
        [ -n "$package" ] || { fail "no package holds $resolved, which $path needs"; continue; }
        needed+=("$package")
    done < <(readelf -d "$stage$path" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done <"$work/staged"
expected=$(printf '%s\n' "${needed[@]}" | sort -u)
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
[ "$expected" = "$depends" ] || fail "Depends is '$(field Depends)'; the programs need: $(echo $expected)"

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, Depends: $(field Depends)"
