#!/usr/bin/env bash
# The package's life on a newcomer's machine, inside a fresh Debian 12 root (run by
# scripts/check-deb.sh through the fresh-root tool, from the clone's top folder):
#   fresh-root.sh install   reads the .deb on standard input, notes what apt-get would
#                           bring with it and the machine with those packages alone,
#                           then installs it with apt-get, as a user would (needs the
#                           network)
#   fresh-root.sh check     checks what apt brought, plays the game as a user, removes
#                           the package and looks for anything it left behind
set -euo pipefail
state=/var/tmp/check-deb
user=player

# Every path on the root's own file system, but the clone, the scratch and home folders,
# and the records, caches and logs of dpkg, apt, debconf and ldconfig, which change with
# any package.
snapshot() {
    find / -xdev \( -path /src -o -path /tmp -o -path /var/tmp -o -path /home -o -path /run \
        -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache/apt -o -path /var/cache/debconf \
        -o -path /var/cache/ldconfig -o -path /var/log \) -prune -o -print | sort
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

install_package() {
    mkdir -p "$state"
    cat >"$state/tictactoe.deb"
    [ -s "$state/tictactoe.deb" ] || fail "no package came on standard input"
    id "$user" >/dev/null 2>&1 || useradd -m -s /bin/bash "$user"
    apt-get update -qq
    # What `apt-get install ./tictactoe_*.deb` brings to this machine.
    apt-get install -s "$state/tictactoe.deb" | sed -n 's/^Inst \([^ ]*\).*/\1/p' | sort >"$state/brought"
    # The machine with the dependencies, before the package was ever there, is what
    # removing the package must come back to; apt resolves the same Depends line.
    DEBIAN_FRONTEND=noninteractive apt-get satisfy -y -qq "$(dpkg-deb --field "$state/tictactoe.deb" Depends)" \
        >"$state/apt.log" 2>&1 || { cat "$state/apt.log" >&2; fail "apt-get satisfy of the dependencies failed"; }
    snapshot >"$state/files-without-package"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$state/tictactoe.deb" >>"$state/apt.log" 2>&1 \
        || { cat "$state/apt.log" >&2; fail "apt-get install of the package failed"; }
}

check_dependencies() {
    local new
    new=$(grep -vx tictactoe "$state/brought" || true)
    grep -qx tictactoe "$state/brought" || fail "apt-get install would not install tictactoe"
    echo "apt-get install brings tictactoe and $(echo "$new" | grep -c .) packages:" $new
    # Build tools have no business on a player's machine.
    local build
    build=$(echo "$new" | grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|llvm|binutils|cmake|make|dpkg-dev)(-|$)' || true)
    [ -z "$build" ] || fail "the package pulls in build tools:" $build
}

# The game with no display, as a user of this machine starts it (a login shell, whose
# PATH has /usr/games): the report on the terminal, a key (end of input), exit code 1.
check_without_display() {
    local output status=0
    output=$(su -l "$user" -c 'tictactoe </dev/null' 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "tictactoe without a display ended with $status, not 1: $output"
    grep -q "Graphics error: Graphics hardware not detected" <<<"$output" \
        || fail "tictactoe without a display did not give its report: $output"
    echo "tictactoe without a display: the report, exit code 1"
}

# A whole run with the installed replay tool, title to credits file, and every picture
# of the README drawn again by it, pixel for pixel: the installed fonts are found.
check_replay() {
    local keys status=0
    keys=$(grep -v '^[[:space:]]*#' docs/shots/credits.keys | tr '\n' ' ')
    su -l "$user" -c "rm -rf run && mkdir -p run/Desktop && tictactoe-replay --keys '$keys' --root run >run/log.jsonl" \
        || status=$?
    local run=/home/$user/run
    [ "$status" -eq 0 ] || fail "tictactoe-replay ended with $status: $(tail -n 3 "$run/log.jsonl")"
    [ "$(awk 'END { print NR }' "$run/TicTacToe.txt")" -eq 18 ] || fail "the credits file has not its 18 lines"
    cmp -s "$run/TicTacToe.txt" "$run/Desktop/TicTacToe.txt" || fail "the desktop copy differs"
    echo "tictactoe-replay: a whole run, exit code 0, the credits file and its copy written"
    scripts/make-screenshots.sh --check --replay /usr/games/tictactoe-replay \
        || fail "the installed replay draws other pictures than docs/images"
    echo "tictactoe-replay: the pictures of docs/images, exact"
}

# `apt-get remove` takes everything: dpkg keeps no record of the package, and the file
# system is as the dependencies left it, without a file more or less.
check_removal() {
    local installed
    installed=$(dpkg-query -L tictactoe | grep -c .)
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tictactoe >>"$state/apt.log" 2>&1 \
        || { tail -n 20 "$state/apt.log" >&2; fail "apt-get remove failed"; }
    if dpkg-query -W -f='${db:Status-Abbrev}' tictactoe 2>/dev/null | grep -q '[^ u]'; then
        fail "dpkg still records tictactoe: $(dpkg-query -W -f='${db:Status-Abbrev}' tictactoe)"
    fi
    snapshot >"$state/files-after-removal"
    diff "$state/files-without-package" "$state/files-after-removal" >"$state/left.diff" \
        || fail "apt-get remove did not bring the file system back (> left, < gone):
$(cat "$state/left.diff")"
    echo "apt-get remove: nothing of the package is left (it had installed $installed paths)"
}

case "${1:-}" in
    install)
        install_package
        ;;
    check)
        check_dependencies
        check_without_display
        check_replay
        check_removal
        ;;
    *)
        echo "usage: $0 install|check" >&2
        exit 2
        ;;
esac
