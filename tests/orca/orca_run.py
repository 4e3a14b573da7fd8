#!/usr/bin/python3
"""A whole run of the page heard through a real screen reader.

Orca reads the page in Chromium on an X server of the test's own, with its own D-Bus
session and accessibility bus, and speaks through a speech-dispatcher whose only voice
appends each text, with the moment it starts and ends, to a file. The run is played
with the keyboard and every move is chosen from what Orca said, never from the page.
Where any of it cannot be started, the test says which and stops (exit code 77, a
skip); a run that goes wrong fails (exit code 1) with the transcript.

Then, given the desktop game, a whole run of it with --speak in a window beside the
browser, Orca still running, heard through the same speech-dispatcher.

Usage: orca_run.py SITE_FOLDER [TRANSCRIPT_FILE [GAME]]
"""

import functools
import http.server
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
DEADLINE = 40  # seconds for anything Orca is to say


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def need(program):
    path = shutil.which(program) or (program if os.path.exists(program) else None)
    if path is None:
        raise Skip(f"{program} is not installed")
    return path


class Session:
    """The processes of one run, each ended by its own id when the run is over."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.since = 0  # the pieces said before the run being played
        self.env = dict(os.environ)
        home = os.path.join(folder, "home")
        runtime = os.path.join(folder, "run")
        for path in (home, runtime):
            os.makedirs(path, mode=0o700)
        self.env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "0",
            "ACCESSIBILITY_ENABLED": "1",
            "GTK_MODULES": "gail:atk-bridge",
            "LANG": "C.UTF-8",
        })
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SPEECHD_ADDRESS", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)

    def start(self, argv, name, **options):
        log = open(os.path.join(self.folder, f"{name}.log"), "wb")
        process = subprocess.Popen(argv, env=self.env, stdout=options.pop("stdout", log), stderr=log,
                                   start_new_session=True, **options)
        self.processes.append((name, process))
        return process

    def end(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for name, process in reversed(self.processes):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()

    def x_server(self):
        xvfb = need("Xvfb")
        read, write = os.pipe()
        self.start([xvfb, "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], "xvfb",
                   pass_fds=(write,))
        os.close(write)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise Skip("Xvfb did not start")
            chunk = os.read(read, 16)
            if not chunk:
                raise Skip("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def buses(self):
        dbus = need("dbus-daemon")
        process = self.start([dbus, "--session", "--nofork", "--print-address=1"], "dbus", stdout=subprocess.PIPE)
        address = process.stdout.readline().decode().strip()
        if not address:
            raise Skip("dbus-daemon did not start a session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = need("/usr/libexec/at-spi-bus-launcher")
        self.start([launcher, "--launch-immediately"], "at-spi-bus-launcher")
        deadline = time.monotonic() + 20
        while True:
            run = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True)
            if run.returncode == 0:
                break
            if time.monotonic() > deadline:
                raise Skip("at-spi-bus-launcher did not give the accessibility bus")
            time.sleep(0.2)
        subprocess.run(["dbus-send", "--session", "--type=method_call", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:true"], env=self.env, capture_output=True)
        self.start([need("openbox")], "openbox")

    def speech(self):
        speechd = need("speech-dispatcher")
        modules = "/usr/lib/speech-dispatcher-modules"
        if not os.path.exists(os.path.join(modules, "sd_generic")):
            raise Skip("speech-dispatcher's generic module is not installed")
        conf = os.path.join(self.folder, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        self.said = os.path.join(self.folder, "said.txt")
        voice = os.path.join(self.folder, "voice.sh")
        with open(voice, "w") as out:
            # Each text with the moment it starts and ends; a text cut off has no end.
            out.write('#!/bin/sh\nprintf "start %s %s\\n" "$(date +%s.%N)" "$1" >> "$0.txt"\n'
                      'sleep 0.05\nprintf "end %s\\n" "$(date +%s.%N)" >> "$0.txt"\n')
        os.chmod(voice, 0o755)
        self.said = voice + ".txt"
        with open(os.path.join(conf, "speechd.conf"), "w") as out:
            out.write('AddModule "said" "sd_generic" "said.conf"\nDefaultModule said\n'
                      'AudioOutputMethod "alsa"\nAudioALSADevice "default"\n')
        with open(os.path.join(conf, "modules", "said.conf"), "w") as out:
            out.write(f'GenericExecuteSynth "{voice} \\\'$DATA\\\'"\n'
                      'GenericStripPunctChars ""\nGenericPunctNone ""\n'
                      'AddVoice "en" "MALE1" "said"\n')
        with open(os.path.join(self.folder, "asound.conf"), "w") as out:
            out.write("pcm.!default { type null }\n")
        socket = os.path.join(self.folder, "speechd.sock")
        self.env["ALSA_CONFIG_PATH"] = os.path.join(self.folder, "asound.conf")
        self.start([speechd, "--run-single", "--timeout", "0", "--config-dir", conf, "--socket-path", socket,
                    "--module-dir", modules, "--log-dir", self.folder, "--pid-file",
                    os.path.join(self.folder, "speechd.pid")], "speech-dispatcher")
        deadline = time.monotonic() + 20
        while not os.path.exists(socket):
            if time.monotonic() > deadline:
                raise Skip("speech-dispatcher did not start")
            time.sleep(0.1)
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        open(self.said, "a").close()

    def orca(self):
        orca = need("orca")
        self.start([orca, "--replace", "--debug-file", os.path.join(self.folder, "orca-debug.txt")], "orca")
        if not self.await_said(re.compile(r"Screen reader on|Welcome to Orca", re.I), 30, raise_skip=True):
            raise Skip("Orca started but said nothing: it cannot reach speech-dispatcher or the accessibility bus")

    def browser(self, url):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if chromium is None:
            raise Skip("chromium is not installed")
        profile = os.path.join(self.folder, "chromium")
        self.start([chromium, "--no-sandbox", "--no-first-run", "--no-default-browser-check", "--disable-gpu",
                    "--force-renderer-accessibility", f"--user-data-dir={profile}", "--password-store=basic",
                    "--window-size=1200,950", "--window-position=0,0", url], "chromium")

    # ---- What Orca said ------------------------------------------------------------

    def pieces(self):
        """The texts said so far, in order, as (start, end or None, text)."""
        out = []
        with open(self.said, errors="replace") as said:
            for line in said:
                line = line.rstrip("\n")
                if line.startswith("start "):
                    _, moment, text = (line.split(" ", 2) + [""])[:3]
                    out.append([float(moment), None, text])
                elif line.startswith("end ") and out and out[-1][1] is None:
                    out[-1][1] = float(line.split(" ", 1)[1])
        return out

    def heard(self):
        """What was said since the run being played began."""
        return " ".join(text.strip() for _, _, text in self.pieces()[self.since:])

    def await_said(self, pattern, timeout=DEADLINE, after=0, raise_skip=False):
        """Waits until what was said from character `after` on matches; the match or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = pattern.search(self.heard(), after)
            if found:
                return found
            time.sleep(0.1)
        return None

    def keys(self, *names):
        for name in names:
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=self.env, check=True)
            time.sleep(0.15)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html",
                      ".json": "application/json", ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


def serve(folder):
    """The site on a port of loopback's own."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def by_cell_button(session, cell):
    """A move the way a player who knows Orca makes it in the page: browse mode (Orca+A),
    B from button to button until Orca names the cell, Enter; then focus mode again, the
    focus left on that button, where the next digits must still reach the game."""
    before = len(session.heard())
    session.keys("Insert+a")
    if not session.await_said(re.compile(r"Browse mode"), after=before):
        raise Failure("Orca did not go to browse mode")
    name = re.compile(rf"row {cell[0]}, column {cell[1]}, empty")
    for _ in range(20):
        before = len(session.heard())
        session.keys("b")
        if session.await_said(re.compile(r"push button|button"), 5, after=before) and \
                name.search(session.heard(), before):
            break
    else:
        raise Failure(f"B never reached the button of row {cell[0]}, column {cell[1]}")
    before = len(session.heard())
    session.keys("Return")
    if not session.await_said(re.compile(rf"You: X at row {cell[0]}, column {cell[1]}\."), after=before):
        raise Failure(f"Enter on the button of {cell} made no move")
    before = len(session.heard())
    session.keys("Insert+a")
    if not session.await_said(re.compile(r"Focus mode"), after=before):
        raise Failure("Orca did not go back to focus mode")


def play(session, credits_file, by_buttons=False):
    """A whole run, every move chosen from what was said; with `by_buttons` the second
    move is made by Orca's own keys on the page's cell buttons."""
    moves = re.compile(r"(You|Computer): (X|O) at row (\d), column (\d)\.")
    result = re.compile(r"(You win: three Xs on [^.]*|The computer wins: three Os on [^.]*|"
                        r"Draw: the board is full and nobody has a line)\.")
    if not session.await_said(re.compile(r"Tic Tac Toe\. Press a key\."), 60):
        raise Failure("the title's sentence was never heard")
    session.keys("space")
    if not session.await_said(re.compile(r"The board: three rows and three columns")):
        raise Failure("the board screen was never heard")
    refused = False
    for turn in range(6):
        heard_at = len(session.heard())
        found = None
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            heard = session.heard()
            if result.search(heard) or heard.rfind("Your move: type the row, then the column.") >= heard_at - 60 \
                    and heard.count("Your move: type the row") > turn:
                found = heard
                break
            time.sleep(0.1)
        if found is None:
            raise Failure("neither the prompt nor the result was heard")
        if result.search(found):
            break
        board = {}
        for who, mark, row, col in moves.findall(found):
            board[(int(row), int(col))] = mark
        # The board as Scroll Lock has it read, which must agree with the moves heard.
        before = len(session.heard())
        session.keys("Scroll_Lock")
        read = session.await_said(re.compile(r"Row 0: (\w+), (\w+), (\w+)\. Row 1: (\w+), (\w+), (\w+)\. "
                                             r"Row 2: (\w+), (\w+), (\w+)\. Your turn"), after=before)
        if not read:
            raise Failure("Scroll Lock did not read the board")
        cells = {(n // 3, n % 3): mark for n, mark in enumerate(read.groups()) if mark != "empty"}
        if cells != board:
            raise Failure(f"the board read {cells} is not the one the moves made {board}")
        if not refused and board:
            # A taken cell first: its reason must be heard, and then the move again.
            (row, col), _ = next(iter(board.items()))
            before = len(session.heard())
            session.keys(str(row), str(col))
            if not session.await_said(re.compile(rf"Please again: row {row}, column {col} is taken\."), after=before):
                raise Failure(f"the taken cell {row}, {col} was refused without its reason")
            refused = True
        empty = next((r, c) for r in range(3) for c in range(3) if (r, c) not in board)
        if by_buttons and turn == 1:
            by_cell_button(session, empty)
            continue
        before = len(session.heard())
        session.keys(str(empty[0]))
        if not session.await_said(re.compile(rf"Row {empty[0]}\."), after=before):
            raise Failure(f"the row digit {empty[0]} was not echoed")
        session.keys(str(empty[1]))
        if not session.await_said(re.compile(rf"You: X at row {empty[0]}, column {empty[1]}\."), after=before):
            raise Failure(f"the move {empty} was not heard")
    if not session.await_said(result):
        raise Failure("the result was never heard")
    if not session.await_said(re.compile(r"Press a key for the credits\.")):
        raise Failure("what to press after the result was never heard")
    session.keys("space")
    if not session.await_said(re.compile(r"Thank you for playing! Press a key\."), 90):
        raise Failure("the credits screen's end was never heard")
    session.keys("space")
    if not session.await_said(re.compile(r"The credits are in the file " + re.escape(credits_file))):
        raise Failure("where the credits file went was never heard")


CREDITS = ["Tarviq Morrowfen (Computer Science)", "ID: QIT-2003-0417", "Quillmere Institute of Technology",
           "Email # tarviq@example.com", "Website # www.example.com/tarviq", "Mobile: 555-0142", "Phone : 555-0187",
           "Keep Friendship with me.", "Kind request: please do not copy this program",
           "or pass it off as your own work."]


def check(session):
    heard = session.heard()
    for line in CREDITS:
        if line not in heard:
            raise Failure(f"the credits line \"{line}\" was never heard")
    # The result is heard by the first beep: before "Press a key for the credits.",
    # which the game draws after its pause (and the computer's beeps).
    result_at = re.search(r"You win: |The computer wins: |Draw: ", heard).start()
    if result_at > heard.find("Press a key for the credits."):
        raise Failure("the result came after the game's own message")
    # The move that made the line was heard before it, not dropped for it.
    if not re.search(r"(You: X|Computer: O) at row \d, column \d\.\s*$", heard[:result_at]):
        raise Failure("the winning move was not heard before the result")


def desktop(session, game):
    """The desktop game with --speak, in a window beside the browser while Orca runs:
    a whole run from what was said, and nothing said once the game has ended."""
    folder = os.path.join(session.folder, "desktop")
    os.makedirs(os.path.join(folder, "Desktop"))
    session.since = len(session.pieces())
    process = session.start([game, "--speak", "--window"], "game", cwd=folder)
    file = os.path.join(folder, "TicTacToe.txt")
    play(session, file + ".")
    try:
        code = process.wait(30)
    except subprocess.TimeoutExpired:
        raise Failure("the desktop game did not end")
    if code != 0:
        raise Failure(f"the desktop game ended with {code}")
    heard = session.heard()
    time.sleep(2)
    if session.heard() != heard and "Tic Tac Toe" not in session.heard()[len(heard):]:
        raise Failure(f"said after the game ended: {session.heard()[len(heard):]}")
    check(session)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    site = os.path.abspath(sys.argv[1])
    transcript = sys.argv[2] if len(sys.argv) > 2 else None
    game = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 and os.path.exists(sys.argv[3]) else None
    if not os.path.exists(os.path.join(site, "index.html")):
        print(f"orca test: skipped: no web build in {site}")
        return SKIP
    folder = tempfile.mkdtemp(prefix="tictactoe-orca-")
    session = Session(folder)
    server = None
    code = 0
    try:
        session.x_server()
        session.buses()
        session.speech()
        session.orca()
        server = serve(site)
        session.browser(f"http://127.0.0.1:{server.server_address[1]}/")
        play(session, "TicTacToe.txt, offered for download on this page.", by_buttons=True)
        check(session)
        print("orca test: a whole run in the page played from what Orca said")
        if game:
            desktop(session, game)
            print("orca test: a whole run of the desktop game with --speak beside Orca, from what was said")
    except Skip as why:
        print(f"orca test: skipped: {why}")
        code = SKIP
    except Failure as why:
        print(f"orca test: FAILED: {why}\nheard: {session.heard() if os.path.exists(getattr(session, 'said', '')) else ''}"
              f"\nkept for inspection: {folder}")
        code = 1
    finally:
        if transcript and os.path.exists(getattr(session, "said", "")):
            with open(transcript, "w") as out:
                session.since = 0
                for start, end, text in session.pieces():
                    out.write(f"{text.strip()}\n")
        session.end()
        if server:
            server.shutdown()
        if code != 1:
            shutil.rmtree(folder, ignore_errors=True)
    return code


if __name__ == "__main__":
    sys.exit(main())
