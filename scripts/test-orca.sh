#!/usr/bin/env bash
# The page heard through a real screen reader: Orca on an X server, D-Bus session and
# accessibility bus of the test's own, reading the web build in Chromium, its speech
# caught by a speech-dispatcher of the test's own. A whole run is played from what Orca
# said, and then one of the desktop game with --speak beside it (the release build's);
# the transcript goes to build/web/orca-transcript.txt. Where Orca (or a piece
# it needs) cannot be started, the test says which and counts as skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${TICTACTOE_WEB_SITE:-build/web/site}
echo "== orca test"
set +e
/usr/bin/python3 tests/orca/orca_run.py "$site" build/web/orca-transcript.txt build/release/src/tictactoe
code=$?
set -e
[ "$code" -eq 77 ] && exit 0
exit "$code"
