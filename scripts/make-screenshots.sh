#!/usr/bin/env bash
# Remakes the README's pictures: plays each key script of docs/shots/ with
# tictactoe-replay and copies the picture it asks for to docs/images/<name>.png.
#
# A key script is the replay's --keys tokens, over as many lines as you like. Lines
# starting with # are comments; one of them may read "# shot-at MS" to take the
# picture at the first wait at or after MS milliseconds. Without it the picture is
# the last screen, where the replay stops because the script has no key left.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target tictactoe-replay >/dev/null
replay=build/release/src/replay/tictactoe-replay

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/images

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
    cp "$picture" "docs/images/$name.png"
    echo "docs/images/$name.png"
done
