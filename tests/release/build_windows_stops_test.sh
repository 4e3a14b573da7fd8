#!/usr/bin/env bash
# scripts/build-windows.sh stops at the first library step that fails, and shows that
# step's own errors: a source that was unpacked without its patches is never built.
# Each case runs the script on an empty cache with one tool replaced by a stand-in that
# fails; the stand-ins sit first on PATH. Needs the Debian archive (the sources are
# fetched for real).
set -euo pipefail
cd "$(dirname "$0")/../.."
checkout=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each case also holds the version asked for to be this machine's own, read once:
# where -dev packages of several architectures are installed (CI's cross builds come
# first), a version run together from all of them is in no archive.
# name | stand-in script | what must be in the errors
cases=(
    "dpkg-source unpacks without the patches, then fails|dpkg-source|exec_real --skip-patches; echo 'dpkg-source: error: patch 01-security.patch does not apply' >&2; exit 2|patch 01-security.patch does not apply"
    "the compiler's version cannot be read|x86_64-w64-mingw32-g++-posix|echo 'g++: fatal error: no such compiler' >&2; exit 1|no such compiler"
)

failed=0
for case in "${cases[@]}"; do
    IFS='|' read -r name tool body expected <<<"$case"
    bin=$work/bin-$tool
    mkdir -p "$bin"
    real=$(command -v "$tool")
    # The stand-in may run the real tool with extra options first (exec_real).
    cat >"$bin/$tool" <<STUB
#!/usr/bin/env bash
exec_real() { "$real" "\$@" "\${args[@]}" >&2 || true; }
args=("\$@")
$body
STUB
    chmod +x "$bin/$tool"
    status=0
    TICTACTOE_CACHE=$work/cache-$tool PATH=$bin:$PATH \
        "$checkout/scripts/build-windows.sh" >"$work/out" 2>"$work/err" </dev/null || status=$?
    if [ "$status" -eq 0 ] || ! grep -qF "$expected" "$work/err" || grep -q '^== building' "$work/err" ||
        grep -q '^== libsdl2 .* is not in the archive' "$work/err" ||
        find "$work/cache-$tool" -name .built 2>/dev/null | grep -q .; then
        echo "FAIL: $name: exit code $status, the errors:" >&2
        cat "$work/err" >&2
        failed=1
    else
        echo "ok: $name (exit code $status, its error shown)"
    fi
done
exit "$failed"
