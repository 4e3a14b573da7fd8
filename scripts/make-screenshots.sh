#!/usr/bin/env bash
# Remakes the README's pictures: plays each key script of docs/shots/ with
# tictactoe-replay and copies the picture it asks for to docs/images/<name>.png, and
# each of docs/animations/ into the animated docs/images/<name>.gif.
#
#   scripts/make-screenshots.sh                 build the replay tool, remake the pictures
#   scripts/make-screenshots.sh --check         only tell whether they are up to date
#   ... --replay PATH                           use this tictactoe-replay, build nothing
#
# A key script is the replay's --keys tokens, over as many lines as you like. Lines
# starting with # are comments; one of them may read "# shot-at MS" to take the
# picture at the first wait at or after MS milliseconds. Without it the picture is
# the last screen, where the replay stops because the script has no key left. An
# animation's script is a key file (--keys-file) whose comments "# animate-from MS" and
# "# animate-to MS" say which part of the run it shows.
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
# The file made, checked against docs/images or copied there.
deliver() {
    local made=$1 name=$2 script=$3
    if $check; then
        if ! cmp -s "$made" "docs/images/$name"; then
            echo "docs/images/$name is not what $script shows now" >&2
            stale=1
        fi
    else
        cp "$made" "docs/images/$name"
        echo "docs/images/$name"
    fi
}
# Runs the replay; 0: the run went to its end, 3: it stopped where the script ran out
# of keys.
replay_run() {
    local script=$1
    shift
    status=0
    "$replay" "$@" >"$work/log.jsonl" 2>"$work/errors.txt" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
        echo "$script: tictactoe-replay ended with exit code $status:" >&2
        cat "$work/errors.txt" >&2
        exit 1
    fi
}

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
    replay_run "$script" "${options[@]}"
    if [ ! -f "$picture" ]; then
        echo "$script: the replay made no picture $(basename "$picture")" >&2
        exit 1
    fi
    deliver "$picture" "$name.png" "$script"
done

for script in docs/animations/*.keys; do
    name=$(basename "$script" .keys)
    rm -rf "$work/root" "$work/$name.gif"
    mkdir -p "$work/root"
    options=(--keys-file "$script" --root "$work/root" --animate "$work/$name.gif")
    for part in from to; do
        ms=$(sed -n "s/^#[[:space:]]*animate-$part[[:space:]]\+\([0-9]\+\)[[:space:]]*\$/\1/p" "$script" | head -n 1)
        [ -z "$ms" ] || options+=("--animate-$part" "$ms")
    done
    replay_run "$script" "${options[@]}"
    # The README loads them all at once: each stays small.
    size=$(stat -c %s "$work/$name.gif")
    if [ "$size" -ge $((300 * 1024)) ]; then
        echo "$script: $name.gif is $size bytes, more than 300 KB" >&2
        exit 1
    fi
    deliver "$work/$name.gif" "$name.gif" "$script"
done
if [ "$stale" -ne 0 ]; then
    echo "Remake them with: scripts/make-screenshots.sh" >&2
    exit 1
fi
