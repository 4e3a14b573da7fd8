#!/usr/bin/env bash
# scripts/check-format.sh on folders of its own: it lists exactly the C and C++ files
# that .clang-format would lay out otherwise, wherever they are, passes a folder that is
# all laid out, leaves alone what is not ours, and refuses a clang-format other than 14.
#   format_check_test.sh SOURCE_DIR WORK
set -euo pipefail
source_dir=$1 work=$2
check=$source_dir/scripts/check-format.sh

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
laid_out='int main() { return 0; }'
misplaced='int  main( ){return 0;}'

# folder | its files as NAME=CONTENT (laid_out or misplaced) | exit code | files listed
# (a blank field: none)
while IFS='|' read -r name files code listed; do
    folder=$work/$name
    mkdir -p "$folder"
    for entry in $files; do
        file=$folder/${entry%%=*}
        mkdir -p "$(dirname "$file")"
        if [ "${entry#*=}" = laid_out ]; then echo "$laid_out" >"$file"; else echo "$misplaced" >"$file"; fi
    done
    status=0
    (cd "$work" && "$check" "$name") >"$work/$name.out" 2>"$work/$name.err" || status=$?
    [ "$status" = "$code" ] || fail "$name: exit code $status, not $code: $(cat "$work/$name.err")"
    found=$(sed -n 's/^  //p' "$work/$name.err" | tr '\n' ' ')
    [ "${found% }" = "$(echo $listed)" ] || fail "$name: listed '${found% }', not '$(echo $listed)'"
done <<'EOF'
all-laid-out|a.cpp=laid_out b.h=laid_out c.c=laid_out sub/d.cpp=laid_out|0|
one-off|a.cpp=laid_out sub/deep/b.h=misplaced c.c=laid_out|1|one-off/sub/deep/b.h
each-kind|a.cpp=misplaced b.h=misplaced c.c=misplaced d.cpp=laid_out|1|each-kind/a.cpp each-kind/b.h each-kind/c.c
not-ours|a.cpp=laid_out notes.txt=misplaced page.js=misplaced node_modules/x.h=misplaced .cache/y.cpp=misplaced build/z.cpp=misplaced|0|
EOF

# The style is the checkout's, even in a folder with a .clang-format of its own.
mkdir -p "$work/own-style"
echo "$laid_out" >"$work/own-style/a.cpp"
printf 'BasedOnStyle: LLVM\nAllowShortFunctionsOnASingleLine: None\n' >"$work/own-style/.clang-format"
"$check" "$work/own-style" >/dev/null 2>&1 || fail "own-style: held to the folder's own .clang-format"

# A file named on its own is checked like the files of a folder; a place that is not
# there is refused.
status=0
"$check" "$work/one-off/sub/deep/b.h" >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || fail "a misplaced file named on its own: exit code $status, not 1"
status=0
"$check" "$work/no-such-folder" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "a folder that is not there: exit code $status, not 2"

# Only clang-format 14 lays out as the checkout expects: another version is refused,
# not used. The tools the script needs, and a clang-format that says it is 15.
mkdir -p "$work/bin"
for tool in bash find sort xargs cmp nproc dirname mkdir cat sed tr env; do
    ln -sf "$(command -v "$tool")" "$work/bin/$tool"
done
printf '#!/bin/sh\necho "Debian clang-format version 15.0.6"\n' >"$work/bin/clang-format"
chmod +x "$work/bin/clang-format"
status=0
PATH=$work/bin "$check" "$work/all-laid-out" >/dev/null 2>"$work/version.err" || status=$?
[ "$status" = 2 ] || fail "clang-format 15 only: exit code $status, not 2"
grep -q 'clang-format 14' "$work/version.err" || fail "clang-format 15 only: says '$(cat "$work/version.err")'"

[ "$failures" -eq 0 ] || exit 1
echo "check-format.sh lists what differs, and only that"
