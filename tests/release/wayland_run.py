#!/usr/bin/env python3
"""The real game as a native Wayland client: weston's X11 backend in a private Xvfb
(weston's headless backend offers no seat, which SDL 2.26 cannot do without), the game
started with SDL_VIDEODRIVER=wayland and --narrate, its keys typed into weston's window
with xdotool. Checks, each waited for with a deadline:
  - the window opens at the size the settings file gives (window-size), measured on
    weston's screen against its plain green background;
  - Alt+Enter makes it full screen (the whole output) and brings the window back;
  - a whole run, the moves read from the narration: title, match, credits, the credits
    file in the start folder and on the desktop, exit code 0;
  - the settings file then says full screen (Alt+Enter was left on).
The log names the presenter and what SDL shows its pixels through (the libraries the
game loaded).
Usage: wayland_run.py GAME [EMULATOR...]
  EMULATOR: what runs GAME when it is another architecture's (qemu-aarch64).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

WINDOW = (800, 600)
OUTPUT = (1280, 1024)
WESTON_INI = """[core]
idle-time=0
xwayland=false
[shell]
background-color=0xff00ff00
panel-position=none
locking=false
animation=none
startup-animation=none
"""


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_until(what, check, timeout=30):
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            fail("in %d s: %s" % (timeout, what))
        time.sleep(0.1)


class Narration:
    """The game's standard output, read as it comes."""

    def __init__(self, stream):
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def since(self, start):
        with self.lock:
            return self.lines[start:]

    def count(self):
        with self.lock:
            return len(self.lines)


def main():
    game = [*sys.argv[2:], os.path.abspath(sys.argv[1])]
    for tool in ("Xvfb", "weston", "xdotool", "import", "convert"):
        if shutil.which(tool) is None:
            fail("%s is missing (scripts/install-deps.sh release and test)" % tool)
    work = tempfile.mkdtemp(prefix="wayland-run-")
    processes = []
    try:
        run(game, work, processes)
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
    shutil.rmtree(work, ignore_errors=True)
    print("wayland: passed")


def how_drawn(pid):
    """How the window's pixels reach weston, read from the libraries the game has
    loaded: the X11 presenter needs an X11 window, so on Wayland the game draws into
    SDL's window surface, which SDL shows through a renderer (EGL and GLES) or in
    shared memory."""
    with open("/proc/%d/maps" % pid) as maps:
        loaded = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
    wayland = sorted(n for n in loaded if n.startswith("libwayland-"))
    graphics = sorted(n for n in loaded if re.match(r"lib(EGL|GLESv2|GL|GLX|vulkan)[.-]", n))
    if not any(n.startswith("libwayland-client") for n in wayland):
        fail("the game has no Wayland client library loaded: not a Wayland client")
    through = ("SDL's renderer, " + ", ".join(graphics)) if graphics else "shared memory (no GL library loaded)"
    return "presenter: SDL's window surface (no X11 window here for the X11 presenter), shown through %s; %s" % (
        through, ", ".join(wayland))


def run(game, work, processes):
    runtime, home, start = (os.path.join(work, name) for name in ("runtime", "home", "start"))
    for folder in (runtime, os.path.join(home, "Desktop"), os.path.join(home, ".config", "tictactoe"), start):
        os.makedirs(folder, exist_ok=True)
    os.chmod(runtime, 0o700)

    # A private X server on a free display number.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1400x1100x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    processes.append(xvfb)
    os.close(write_end)
    with os.fdopen(read_end) as displayfd:
        display = ":" + displayfd.readline().strip()
    x_env = dict(os.environ, DISPLAY=display)

    with open(os.path.join(work, "weston.ini"), "w") as ini:
        ini.write(WESTON_INI)
    weston_env = dict(x_env, XDG_RUNTIME_DIR=runtime)
    weston_log = os.path.join(work, "weston.log")
    weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--socket=wayland-ttt",
                               "--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1],
                               "--config=" + os.path.join(work, "weston.ini"), "--log=" + weston_log],
                              env=weston_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(weston)

    def weston_window():
        found = subprocess.run(["xdotool", "search", "--class", "Weston Compositor"], env=x_env,
                               capture_output=True, text=True)
        return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None

    wait_until("weston's socket", lambda: os.path.exists(os.path.join(runtime, "wayland-ttt")))
    window = wait_until("weston's window on the X server", weston_window)
    # The keyboard goes to weston's window, which hands it to the focused Wayland client.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=x_env, check=True)
    # The pointer in weston's top left corner, where its cursor is painted over (below).
    subprocess.run(["xdotool", "mousemove", "0", "0"], env=x_env, check=True)

    settings = os.path.join(home, ".config", "tictactoe", "tictactoe.ini")
    with open(settings, "w") as file:
        file.write("fullscreen = no\nwindow-size = %dx%d\n" % WINDOW)
    game_env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "XDG_CONFIG_HOME")}
    game_env.update(HOME=home, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="wayland-ttt", SDL_VIDEODRIVER="wayland",
                    SDL_AUDIODRIVER="dummy")
    errors_path = os.path.join(work, "game.err")
    with open(errors_path, "w") as errors:
        process = subprocess.Popen(game + ["--narrate"], cwd=start, env=game_env, stdout=subprocess.PIPE,
                                   stderr=errors, text=True)
    processes.append(process)
    narration = Narration(process.stdout)

    def keys(*names):
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), env=x_env, check=True)

    def said(pattern, start=0, timeout=30):
        def found():
            if process.poll() is not None and not any(re.search(pattern, l) for l in narration.since(start)):
                fail("the game ended (exit code %s) before saying /%s/: %s" %
                     (process.returncode, pattern, open(errors_path).read()))
            return next((l for l in narration.since(start) if re.search(pattern, l)), None)
        return wait_until("the game to say /%s/" % pattern, found, timeout)

    def shown_size():
        shot = os.path.join(work, "screen.png")
        subprocess.run(["import", "-window", window, shot], env=x_env, check=True, capture_output=True)
        # What is not weston's green background: the game's surface (SDL draws no frame
        # here: weston has no server-side decorations and libdecor no plugin). The
        # cursor's corner is painted green first.
        size = subprocess.run(["convert", shot, "-fill", "#00ff00", "-draw", "rectangle 0,0 47,47",
                               "-bordercolor", "#00ff00", "-border", "1", "-fuzz", "10%", "-trim",
                               "-format", "%w %h", "info:"], capture_output=True, text=True, check=True).stdout
        return tuple(int(n) for n in size.split())

    def shows(size, what):
        deadline = time.monotonic() + 30
        while (seen := shown_size()) != size:
            if time.monotonic() > deadline:
                fail("in 30 s: %s: %dx%d on weston's screen, not %dx%d" % (what, seen[0], seen[1], size[0], size[1]))
            time.sleep(0.1)
        print("wayland: %s, %dx%d" % (what, size[0], size[1]))

    said(r"^Tic Tac Toe\. Press a key\.$")
    shows(WINDOW, "the window at the settings' size")
    print("wayland: " + how_drawn(process.pid))
    keys("alt+Return")
    shows(OUTPUT, "Alt+Enter: full screen")
    keys("alt+Return")
    shows(WINDOW, "Alt+Enter again: the window, at its size")
    keys("alt+Return")
    shows(OUTPUT, "Alt+Enter: full screen for the rest of the run")

    keys("space")
    taken = set()
    seen = 0
    result = None
    while result is None:
        line = said(r"^(Your move|You win: |The computer wins: |Draw: )", seen)
        seen = narration.count()
        for earlier in narration.since(0):
            move = re.match(r"^(?:You|Computer): [XO] at row (\d), column (\d)\.$", earlier)
            if move:
                taken.add((int(move.group(1)), int(move.group(2))))
        if line.startswith("Your move"):
            row, column = next((r, c) for r in range(3) for c in range(3) if (r, c) not in taken)
            keys(str(row), str(column))
            said(r"^You: X at row %d, column %d\.$" % (row, column), 0)
            taken.add((row, column))
            seen = narration.count()
        else:
            result = line
    print("wayland: the match ended: " + result)
    keys("space")
    said(r"^Thank you for playing! Press a key\.$")
    keys("space")
    said(r"^The credits are in the file ")
    code = wait_until("the game to end", lambda: process.poll() is not None or None, 30) and process.returncode
    if code != 0:
        fail("the game ended with exit code %s: %s" % (code, open(errors_path).read()))
    for credits in (os.path.join(start, "TicTacToe.txt"), os.path.join(home, "Desktop", "TicTacToe.txt")):
        if not os.path.isfile(credits):
            fail("no credits file " + credits)
    with open(settings) as file:
        text = file.read()
    if "fullscreen = yes\n" not in text:
        fail("the settings file does not keep full screen:\n" + text)
    print("wayland: a whole run, exit code 0, the credits file written, full screen kept in the settings")
    with open(errors_path) as errors:
        for line in errors:
            print("wayland: the game said: " + line.rstrip())


if __name__ == "__main__":
    main()
