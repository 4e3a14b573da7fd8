#!/usr/bin/env bash
# The browser tests: installs playwright-core from the lock file into node_modules here
# (a library only: the tests drive Debian's Chromium, never a browser of its own) and
# runs every *.test.js with node's test runner. The web build must exist
# (scripts/build-web.sh, or TICTACTOE_WEB_SITE naming its folder).
set -euo pipefail
cd "$(dirname "$0")"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npm ci --prefer-offline --no-audit --no-fund --loglevel=error
# With arguments, node runs them instead: a script that needs playwright-core (the
# browser benchmark, bench/web_cpu.mjs).
[ $# -eq 0 ] || exec node "$@"
exec node --test --test-reporter=tap ./*.test.js
