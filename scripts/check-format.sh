#!/usr/bin/env bash
# The format check: every C and C++ file under the folders given (default: src, tests,
# bench and fuzz of this checkout) is laid out as .clang-format says, by clang-format 14,
# Debian 12's (another version lays some lines out differently). Lists each file that
# differs and exits 1; exits 2 when clang-format 14 is missing.
# Usage: scripts/check-format.sh [FOLDER|FILE]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

formatter=
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null && [[ $("$candidate" --version) =~ version\ 14\. ]]; then
        formatter=$candidate
        break
    fi
done
if [ -z "$formatter" ]; then
    echo "check-format.sh: no clang-format 14 (scripts/install-deps.sh test installs it)" >&2
    exit 2
fi

if [ $# -eq 0 ]; then
    cd "$root"
    set -- src tests bench fuzz
fi
for place in "$@"; do
    [ -e "$place" ] || { echo "check-format.sh: no $place" >&2; exit 2; }
done

# What a tool put inside a folder (node_modules, a build tree, a hidden folder) is not
# ours; a file named on its own is checked whatever its name.
files=()
for place in "$@"; do
    if [ -d "$place" ]; then
        mapfile -d '' -O "${#files[@]}" files < <(find "$place" -mindepth 1 \
            \( -name node_modules -o -name build -o -name '.*' \) -prune -o \
            -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
    else
        files+=("$place")
    fi
done

if [ ${#files[@]} -eq 0 ]; then
    echo "check-format.sh: no C or C++ file in $*"
    exit 0
fi

# The style is the checkout's wherever the files are: each file laid out afresh and
# held against itself, a few files a process, in parallel.
mapfile -d '' differ < <(printf '%s\0' "${files[@]}" | xargs -0 -r -n 16 -P "$(nproc)" bash -c '
    for file; do
        "$0" --style="file:'"$root"'/.clang-format" "$file" | cmp -s - "$file" || printf "%s\0" "$file"
    done' "$formatter" | sort -z)

if [ ${#differ[@]} -gt 0 ]; then
    echo "check-format.sh: ${#differ[@]} of ${#files[@]} files are not laid out as .clang-format says:" >&2
    printf '  %s\n' "${differ[@]}" >&2
    echo "check-format.sh: $formatter -i FILE... lays them out" >&2
    exit 1
fi
echo "check-format.sh: ${#files[@]} files, each as .clang-format lays it out"
