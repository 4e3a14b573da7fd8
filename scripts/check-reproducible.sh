#!/usr/bin/env bash
# Builds each artefact players download twice from the last commit and compares the two
# byte for byte:
#   scripts/check-reproducible.sh            the Debian package, its arm64 twin, the
#                                            Windows zip and installer
#   scripts/check-reproducible.sh KIND...    only those (deb, arm64, windows)
# The two builds are made in fresh clones at different paths; the second runs with the
# clock moved 400 days on (faketime; the package archive's own tools keep the real
# time, or apt would call its lists expired, and so does dpkg-source, see below) and
# builds the Windows libraries anew in its own cache. A difference is shown by diffoscope and fails the check.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh release

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(deb arm64 windows)
for kind in "${kinds[@]}"; do
    case $kind in
        deb | windows) ;;
        arm64) scripts/install-deps.sh cross-arm64 ;;
        *) echo "check-reproducible.sh: no artefact $kind (deb, arm64, windows)" >&2; exit 2 ;;
    esac
done

commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "== note: changes not committed are not built; both builds are of $commit"
work=$(mktemp -d "${TMPDIR:-/tmp}/reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The artefacts of kind $1, relative to the checkout.
artefacts() {
    case $1 in
        deb) echo build/deb/tictactoe_*_amd64.deb ;;
        arm64) echo build/deb-arm64/tictactoe_*_arm64.deb ;;
        windows) echo build/windows/tictactoe-windows.zip build/windows/tictactoe-setup.exe ;;
    esac
}

# Builds kind $2 in the clone $1, the clock and the cache as the environment says.
build_in() {
    local clone=$1 kind=$2
    case $kind in
        deb) "$clone/scripts/build-deb.sh" ;;
        arm64) "$clone/scripts/build-deb.sh" arm64 ;;
        windows) "$clone/scripts/build-windows.sh" ;;
    esac
}

first=$work/first/tictactoe
second=$work/the-second-build/somewhere-else/ttt
for clone in "$first" "$second"; do
    git clone -q --no-checkout "$PWD" "$clone"
    git -C "$clone" checkout -q --detach "$commit"
done

# libfaketime makes utime() without a time fail (EINVAL), which dpkg-source uses while
# unpacking the Windows libraries' sources: it alone runs without it, at the real time.
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-source" <<'WRAPPER'
#!/bin/sh
exec env -u LD_PRELOAD /usr/bin/dpkg-source "$@"
WRAPPER
chmod +x "$work/bin/dpkg-source"

failed=0
for kind in "${kinds[@]}"; do
    echo "== $kind: the first build, in $first"
    build_in "$first" "$kind" >"$work/$kind-first.log" 2>&1 || { cat "$work/$kind-first.log" >&2; exit 1; }
    echo "== $kind: the second build, in $second, the clock 400 days on"
    FAKETIME_SKIP_CMDS=apt-get,apt-cache,http,https,gpgv,sqv,store TICTACTOE_CACHE=$work/cache PATH=$work/bin:$PATH \
        faketime -f +400d bash -c "$(declare -f build_in); build_in '$second' '$kind'" \
        >"$work/$kind-second.log" 2>&1 || { cat "$work/$kind-second.log" >&2; exit 1; }
    for artefact in $(cd "$first" && artefacts "$kind"); do
        a=$first/$artefact b=$second/$artefact
        if [ ! -f "$a" ] || [ ! -f "$b" ]; then
            echo "FAIL: $artefact was not made by both builds" >&2
            failed=1
        elif cmp -s "$a" "$b"; then
            echo "same: $artefact ($(stat -c %s "$a") bytes, sha256 $(sha256sum "$a" | cut -c1-16))"
        else
            echo "FAIL: $artefact differs between the two builds:" >&2
            diffoscope --text - --exclude-directory-metadata=no "$a" "$b" >&2 || true
            failed=1
        fi
    done
done
exit "$failed"
