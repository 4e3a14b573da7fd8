#!/usr/bin/env bash
# Checks the Debian package the way a user meets it:
#   scripts/check-deb.sh          builds it (scripts/build-deb.sh), then checks it
#   scripts/check-deb.sh DEB      checks that package, builds nothing
# lintian must find no error, and no warning docs/debian-package.md does not explain.
# Then, in a fresh Debian 12 root, `apt-get install ./tictactoe_*.deb` must bring no
# build tool, the game and the replay tool must run as the README says, and
# `apt-get remove` must leave nothing behind (tests/install/fresh-root.sh).
# The fresh root is made by the fresh-root tool, $FRESH_DEBIAN or else
# ../shared/tools/fresh-debian.sh beside this checkout; it needs root and the network
# of the Debian archive, and it clones the checkout: what is not committed is not seen.
set -euo pipefail
cd "$(dirname "$0")/.."

# Where the warnings lintian gives are explained: without it, no warning could pass.
explained=docs/debian-package.md
[ -f "$explained" ] || { echo "check-deb.sh: no $explained, where lintian's warnings are explained" >&2; exit 2; }

fresh=${FRESH_DEBIAN:-$(cd .. && pwd)/shared/tools/fresh-debian.sh}
[ -x "$fresh" ] || { echo "check-deb.sh: no fresh-root tool at $fresh (set FRESH_DEBIAN)" >&2; exit 2; }

if [ $# -ge 1 ]; then
    deb=$(realpath "$1")
    scripts/install-deps.sh deb
else
    deb=$(scripts/build-deb.sh | tail -n 1)
    deb=$(realpath "$deb")
fi
echo "== $deb: $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Depends

echo "== lintian"
# Exit code 1: lintian found errors; more: it could not check the package.
status=0
report=$(lintian --display-info "$deb" 2>&1) || status=$?
report=$(grep -v '^running with root privileges' <<<"$report" || true)
echo "${report:-(nothing to report)}"
if [ "$status" -ne 0 ] || grep -q '^E: ' <<<"$report"; then
    echo "FAIL: lintian reports errors, or could not check the package (exit code $status)" >&2
    exit 1
fi
# Every warning left is explained on the package's page, one line each that begins
# with the tag in backticks: "- `TAG`: why".
unexplained=0
while read -r tag; do
    if ! grep -q "^- \`$tag\`:" "$explained"; then
        echo "FAIL: lintian warns $tag, which $explained does not explain (a line \"- \`$tag\`: why\")" >&2
        grep -F " $tag" <<<"$report" | sed 's/^/  /' >&2
        unexplained=1
    fi
done < <(sed -n 's/^W: [^ ]* \([a-z0-9-]*\).*/\1/p' <<<"$report" | sort -u)
[ "$unexplained" -eq 0 ] || exit 1

echo "== a fresh Debian 12 root"
# The package goes in on standard input; only the install has the network.
env -u DISPLAY "$fresh" --net-private --prepare 'tests/install/fresh-root.sh install' "$PWD" \
    -- tests/install/fresh-root.sh check <"$deb"
echo "== the package installs, runs and goes cleanly"
