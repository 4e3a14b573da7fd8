#!/usr/bin/env bash
# Remakes the README's pictures: plays each key script of docs/shots/ with
# tictactoe-replay and copies the picture it asks for to docs/images/<name>.png.
#
#   scripts/make-screenshots.sh                 build the replay tool, remake the pictures
#   scripts/make-screenshots.sh --check         only tell whether they are up to date
#   ... --replay PATH                           use this tictactoe-replay, build nothing
#
# A key script is the replay's --keys tokens, over as many lines as you like. Lines
# starting with # are comments; one of them may read "# shot-at MS" to take the
# picture at the first wait at or after MS milliseconds. Without it the picture is
# the last screen, where the replay stops because the script has no key left.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
replay=
while [ $# -gt 0 ]; do
    case "$1" in
        --check) check=true ;;
        --replay) replay=${2:?--replay needs a path}; shift ;;
        *) echo "usage: $0 [--check] [--replay PATH]" >&2; exit 2 ;;
    esac
    shift
done
if [ -z "$replay" ]; then
    scripts/install-deps.sh play
    cmake --preset release >/dev/null
    cmake --build --preset release --target tictactoe-replay >/dev/null
    replay=build/release/src/replay/tictactoe-replay
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/images

stale=0
for script in docs/shots/*.keys; do
    name=$(basename "$script" .keys)
    keys=$(grep -v '^[[:space:]]*#' "$script" | tr '\n' ' ')
    shot_at=$(sed -n 's/^#[[:space:]]*shot-at[[:space:]]\+\([0-9]\+\)[[:space:]]*$/\1/p' "$script" | head -n 1)
    rm -rf "$work/shots" "$work/root"
    mkdir -p "$work/root"
    options=(--keys "$keys" --shots "$work/shots" --root "$work/root")
    picture=$work/shots/final.png
    if [ -n "$shot_at" ]; then
        options+=(--shot-at "$shot_at")
        picture=$work/shots/at-$shot_at.png
    fi
    # 0: the run went to its end; 3: it stopped where the script ran out of keys.
    status=0
    "$replay" "${options[@]}" >"$work/log.jsonl" 2>"$work/errors.txt" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
        echo "$script: tictactoe-replay ended with exit code $status:" >&2
        cat "$work/errors.txt" >&2
        exit 1
    fi
    if [ ! -f "$picture" ]; then
        echo "$script: the replay made no picture $(basename "$picture")" >&2
        exit 1
    fi
    if $check; then
        if ! cmp -s "$picture" "docs/images/$name.png"; then
            echo "docs/images/$name.png is not what $script shows now" >&2
            stale=1
        fi
    else
        cp "$picture" "docs/images/$name.png"
        echo "docs/images/$name.png"
    fi
done
if [ "$stale" -ne 0 ]; then
    echo "Remake them with: scripts/make-screenshots.sh" >&2
    exit 1
fi
