#!/usr/bin/env bash
# The page's core scenarios in Firefox ESR and WebKitGTK (engines/core.js), each driven
# by its own protocol, on the Node the browser tests pin (../run.sh installs it). WebKit's
# MiniBrowser needs a display: the tests start an Xvfb of their own where none is set.
# An engine that is not installed fails by its name.
set -euo pipefail
cd "$(dirname "$0")"
for browser in firefox-esr WebKitWebDriver; do
    command -v "$browser" >/dev/null || echo "tests/web/engines: $browser is not installed (scripts/install-deps.sh test)"
done
exec ../run.sh --test --test-reporter=tap --test-concurrency=2 engines/firefox.test.js engines/webkit.test.js
