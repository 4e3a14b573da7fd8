#!/usr/bin/env bash
# Prints the time every artefact is dated with, in seconds since 1970: $SOURCE_DATE_EPOCH
# when set, else the time of the checkout's last commit, else (a source tree without
# git) the date of the latest entry of packaging/changelog. Dating files by it instead
# of by the clock makes two builds of one source come out byte for byte the same.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif git rev-parse --git-dir >/dev/null 2>&1; then
    git log -1 --format=%ct
else
    date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s
fi
