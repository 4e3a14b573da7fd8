#!/usr/bin/env bash
# scripts/check-deb.sh lets a lintian warning pass only where docs/debian-package.md
# explains it ("- `TAG`: why"), and says which one it is missing. Played in a copy of
# the checkout's scripts with lintian, dpkg-deb and the fresh-root tool as stand-ins
# that say what each case needs, so no package is built and nothing is installed.
#   deb_explanations_test.sh SOURCE_DIR WORK
set -euo pipefail
source_dir=$1 work=$2

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"

# The page each case has: one warning explained as the script asks, one only named in
# a sentence.
page='# Debian package

Lintian warns once:

- `explained-tag`: why this package is as it is.

The `named-in-passing` tag is only named here.'

# case | what lintian reports (\n between lines) | the page (page or none) | exit code |
# a word the failure names | whether the fresh root is reached
while IFS='|' read -r name report has_page code names reached; do
    tree=$work/$name
    mkdir -p "$tree/scripts" "$tree/bin" "$tree/docs"
    cp "$source_dir/scripts/check-deb.sh" "$tree/scripts/"
    printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
    printf '#!/bin/sh\nprintf "%b\\n"\n' "$report" >"$tree/bin/lintian"
    printf '#!/bin/sh\necho "libc6 (>= 2.34)"\n' >"$tree/bin/dpkg-deb"
    printf '#!/bin/sh\ntouch "%s/fresh-root-reached"\ncat >/dev/null\n' "$tree" >"$tree/fresh-debian.sh"
    chmod +x "$tree/scripts/"*.sh "$tree/bin/"* "$tree/fresh-debian.sh"
    [ "$has_page" = page ] && echo "$page" >"$tree/docs/debian-package.md"
    touch "$tree/tictactoe_1.0.0_amd64.deb"

    status=0
    PATH=$tree/bin:$PATH FRESH_DEBIAN=$tree/fresh-debian.sh \
        "$tree/scripts/check-deb.sh" "$tree/tictactoe_1.0.0_amd64.deb" >"$tree/out" 2>"$tree/err" || status=$?
    [ "$status" = "$code" ] || fail "$name: exit code $status, not $code: $(cat "$tree/err")"
    if [ -n "$names" ] && ! grep -qF -- "$names" "$tree/err"; then
        fail "$name: the failure does not name $names: $(cat "$tree/err")"
    fi
    if [ "$reached" = yes ] && [ ! -e "$tree/fresh-root-reached" ]; then
        fail "$name: the fresh root was not reached"
    elif [ "$reached" = no ] && [ -e "$tree/fresh-root-reached" ]; then
        fail "$name: went on to the fresh root, where it should have stopped"
    fi
done <<'EOF'
nothing-reported||page|0||yes
an-explained-warning|W: tictactoe: explained-tag usr/games/tictactoe|page|0||yes
an-unexplained-warning|W: tictactoe: explained-tag x\nW: tictactoe: new-tag usr/games/tictactoe|page|1|new-tag|no
a-warning-named-in-passing|W: tictactoe: named-in-passing x|page|1|named-in-passing|no
an-error|E: tictactoe: some-error x|page|1|errors|no
no-page|W: tictactoe: explained-tag x|none|2|docs/debian-package.md|no
no-page-nothing-reported||none|2|docs/debian-package.md|no
EOF

[ "$failures" -eq 0 ] || exit 1
echo "check-deb.sh lets only explained lintian warnings pass"
