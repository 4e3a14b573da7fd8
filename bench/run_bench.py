#!/usr/bin/env python3
"""Measures the game's pace and cost and prints one line a figure, as a ratio to its
limit where it has one. Run through scripts/bench.sh, which builds what this needs.

The real game runs in a real X server (an Xvfb of its own when DISPLAY is unset) with
the wait trace on (TICTACTOE_TRACE_WAITS): every wait point is a line with its moment,
so whole title cycles and rain frames are timed from the program's own clock, while
/proc shows its CPU time and peak memory. Keys are real key presses (xdotool), each one
typed when the trace shows the program reading a key. During the rain a watcher reads
the window's pixels from the X server every millisecond (tictactoe-bench-pixels), so
the falling row is seen as a person sees it.

With --windows the program is the Windows build (scripts/build-windows.sh) under Wine,
in a Wine prefix of its own: the figures of the real game only.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

STEPS_PER_CYCLE = 8 * 102
CYCLE_LIMIT_S = STEPS_PER_CYCLE * 0.005
RAIN_LIMIT_MS = 100.0
RAIN_VISIBLE_GOAL = 0.95
# The title's CPU against a program that only sleeps to each 60 Hz refresh, run beside it.
TITLE_FLOOR_GOAL = 2.0
# The title's CPU against the cheapest client that shows the same changed boxes at the
# same moments (tictactoe-bench-client), run beside it.
TITLE_CLIENT_GOAL = 1.25
# The rain's moving row at offset v has a high dash at x 495 (y v+40 to v+45) and a low
# one at x 510 (y v+45 to v+50); the watcher reads those two columns of the panel.
RAIN_COLUMNS = (495, 510)
RAIN_TOP, RAIN_BOTTOM = 40, 410
STANDING_OFFSETS = {20 + 50 * r for r in range(8)} | {355}
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
# Every cell in reading order: the user's entries find the first free cell, so nine
# moves always finish a match whatever the computer plays.
MOVES = [c for cell in ("00", "01", "02", "10", "11", "12", "20", "21", "22") for c in cell]


class Failure(Exception):
    pass


def log(text):
    print(f"bench: {text}", file=sys.stderr, flush=True)


# The browser's title at most this many times its floor (a worker's canvas changing two
# patches as far apart as the title's changes at every frame, measured beside it), and
# the page's main thread at most this many times that page's.
TITLE_BROWSER_GOAL = 1.1
TITLE_MAIN_THREAD_GOAL = 1.2


def ratio(value, limit):
    return f"{value / limit:.3f} x"


def verdict(ok):
    return "" if ok else "  <- misses its goal"


# ---- processes and the X server ----------------------------------------------------

class Xvfb:
    """An X server of our own, for a machine without a display."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.stop()
            raise Failure("Xvfb did not start")
        self.display = f":{number}"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()


def cpu_seconds(pid):
    """utime + stime of the whole process, from /proc/PID/stat."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def run_time_seconds(pid):
    """Time on a processor of every thread alive, to the nanosecond (/proc schedstat)."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that has just ended
    return total / 1e9


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise Failure("no VmHWM in /proc status")


class CpuWindow:
    """CPU share of one core between start() and stop()."""

    def __init__(self, pid):
        self.pid = pid

    def start(self):
        self.cpu0, self.run0, self.wall0 = cpu_seconds(self.pid), run_time_seconds(self.pid), time.monotonic()

    def stop(self):
        self.cpu = cpu_seconds(self.pid) - self.cpu0
        self.run = run_time_seconds(self.pid) - self.run0
        self.wall = time.monotonic() - self.wall0
        return self.cpu / self.wall


# ---- the wait trace -------------------------------------------------------------------

class Trace:
    """The game's wait points as they are written: (microseconds, kind, milliseconds)."""

    def __init__(self, path):
        self.path = path
        self.points = []
        self._rest = ""
        self._offset = 0

    def refresh(self):
        try:
            with open(self.path) as trace:
                trace.seek(self._offset)
                text = trace.read()
                self._offset = trace.tell()
        except FileNotFoundError:
            return
        text = self._rest + text
        lines = text.split("\n")
        self._rest = lines.pop()
        for line in lines:
            parts = line.split()
            self.points.append((int(parts[0]), parts[1], int(parts[2]) if len(parts) > 2 else 0))

    def count(self, kind, ms=None):
        return sum(1 for _, k, m in self.points if k == kind and (ms is None or m == ms))


def wait_for(description, condition, process, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        if process.poll() is not None:
            raise Failure(f"the game ended (code {process.returncode}) while waiting for {description}")
        time.sleep(0.02)
    raise Failure(f"timed out waiting for {description}")


# ---- the real game under X --------------------------------------------------------------

def moving_row_offsets():
    """The moving row's offset in each rain frame: 0 to 355, then 5 to 355 over again."""
    offset = 0
    while True:
        yield offset
        offset = 5 if offset > 350 else offset + 5


def rain_visibility(samples, frame_starts):
    """For each rain frame, the share of its time in which the moving row was on the
    window: both its dashes lit at their middle pixel. Frames whose row lies on a
    standing row (which lights the same pixels) are left out."""
    shares = []
    at = 0
    for (start, end), offset in zip(zip(frame_starts, frame_starts[1:]), moving_row_offsets()):
        while at < len(samples) and samples[at][0] < start:
            at += 1
        seen = []
        k = at
        while k < len(samples) and samples[k][0] < end:
            high, low = samples[k][1]
            seen.append(high[offset + 42 - RAIN_TOP] == "1" and low[offset + 47 - RAIN_TOP] == "1")
            k += 1
        if offset not in STANDING_OFFSETS and len(seen) >= 10:
            shares.append(sum(seen) / len(seen))
    return shares


class PixelWatch:
    """The rain's columns read from the X server every millisecond (tictactoe-bench-pixels)."""

    def __init__(self, tool, env, window, seconds, path, raw_clock):
        # Into a file: a pipe nobody reads until the end would stall the watcher.
        self.path = path
        with open(path, "w") as out:
            self.process = subprocess.Popen(
                [str(tool), *(["--raw-clock"] if raw_clock else []), window, f"{seconds:g}",
                 ",".join(map(str, RAIN_COLUMNS)), str(RAIN_TOP), str(RAIN_BOTTOM)],
                env=env, stdout=out, stderr=subprocess.PIPE, text=True)

    def samples(self):
        _, err = self.process.communicate(timeout=120)
        if self.process.returncode != 0:
            raise Failure(f"the pixel watcher failed: {err.strip()}")
        taken = []
        for line in self.path.read_text().splitlines():
            moment, *columns = line.split()
            taken.append((int(moment), columns))
        return taken


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True, text=True,
                          timeout=30).stdout


def window_scale(env, window):
    """The whole multiple the game's window shows the 640x480 screen at."""
    for line in xdotool(env, "getwindowgeometry", window).splitlines():
        if "Geometry:" in line:
            width, height = map(int, line.split()[-1].split("x"))
            return max(1, min(width // 640, height // 480))
    raise Failure("no geometry of the game's window")


def measure_real_game(command, watcher, floor, env, work, title_cycles, rain_frames, idle_seconds, under_wine=False,
                      title_only=False):
    run_dir = work / "run"          # drive E:, the folder the game starts in
    home = work / "home"
    (home / "Desktop").mkdir(parents=True, exist_ok=True)
    run_dir.mkdir()
    trace = Trace(work / "waits.txt")
    env = dict(env, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
               TICTACTOE_TRACE_WAITS=str(trace.path))
    env.pop("XDG_DESKTOP_DIR", None)
    figures = {}
    process = subprocess.Popen(command, cwd=run_dir, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    cpu = CpuWindow(process.pid)
    try:
        window = xdotool(env, "search", "--sync", "--onlyvisible", "--name", "^Tic Tac Toe$").split()[0]
        xdotool(env, "windowfocus", "--sync", window)

        # The title: time whole ring cycles from the first poll on, the CPU alongside.
        def title_polls():
            trace.refresh()
            return trace.count("kbhit")
        wait_for("the title animation", lambda: title_polls() >= 1, process, 30)
        # The floor beside it, over the same seconds: what waking at each refresh costs
        # this machine under its present load.
        sleeper = subprocess.Popen([str(floor)], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        try:
            floor_cpu = CpuWindow(sleeper.pid)
            cpu.start()
            floor_cpu.start()
            needed = 1 + title_cycles * STEPS_PER_CYCLE   # the second's pause, then the steps
            wait_for("the title cycles", lambda: (trace.refresh(), trace.count("delay") >= needed + 1)[1],
                     process, title_cycles * CYCLE_LIMIT_S * 3 + 30)
            figures["title_cpu"] = cpu.stop()
            floor_cpu.stop()
        finally:
            sleeper.terminate()
            sleeper.wait()
        # Time on a processor (schedstat, to the nanosecond): at a few tenths of a
        # percent, the clock ticks of /proc/PID/stat are too coarse to compare.
        figures["title_run_share"] = cpu.run / cpu.wall
        figures["floor_run_share"] = floor_cpu.run / floor_cpu.wall
        figures["loadavg"] = os.getloadavg()[0]
        steps = [t for t, kind, ms in trace.points if kind == "delay" and ms == 5]
        figures["title_cycles"] = [(steps[(c + 1) * STEPS_PER_CYCLE] - steps[c * STEPS_PER_CYCLE]) / 1e6
                                   for c in range(title_cycles)]
        if title_only:
            return figures

        # The match: a key for each read the trace shows, until the rain falls.
        xdotool(env, "key", "space")
        keys_sent = 0
        reads_before = None
        moves = iter(MOVES)
        match_deadline = time.monotonic() + idle_seconds + 120
        while True:
            if time.monotonic() > match_deadline:
                raise Failure("the match did not end")
            trace.refresh()
            if trace.count("delay", 100) > 0:
                break
            reads = trace.count("getch")
            if reads_before is None and reads >= 2:
                reads_before = reads - 1  # the title's own read, then the first move's
                # Waiting at the move prompt: the blocking read, measured from outside.
                time.sleep(0.2)
                cpu.start()
                time.sleep(idle_seconds)
                figures["prompt_cpu"] = cpu.stop()
                figures["prompt_seconds"] = cpu.wall
                figures["prompt_run_ms"] = cpu.run * 1e3
            if reads_before is not None and reads - reads_before > keys_sent:
                xdotool(env, "key", next(moves, "space"))  # the moves, then any key
                keys_sent += 1
            if process.poll() is not None:
                raise Failure(f"the game ended (code {process.returncode}) during the match")
            time.sleep(0.02)
        figures["match_peak_kib"] = peak_memory_kib(process.pid)

        # The credits: time rain frames by their delays, the CPU alongside, and watch
        # the window's pixels for the moving row.
        # Under Wine the game's clock is CLOCK_MONOTONIC_RAW (tictactoe-bench-pixels).
        watch = PixelWatch(watcher, env, window, rain_frames * 0.1 + 1, work / "rain-pixels.txt", under_wine)
        # The rain's CPU beside the same floor as the title's, in the same seconds.
        rain_sleeper = subprocess.Popen([str(floor)], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        try:
            rain_floor_cpu = CpuWindow(rain_sleeper.pid)
            cpu.start()
            rain_floor_cpu.start()
            wait_for("the rain", lambda: (trace.refresh(), trace.count("delay", 100) >= rain_frames + 2)[1],
                     process, rain_frames * 0.3 + 30)
            figures["rain_cpu"] = cpu.stop()
            rain_floor_cpu.stop()
        finally:
            rain_sleeper.terminate()
            rain_sleeper.wait()
        figures["rain_run_share"] = cpu.run / cpu.wall
        figures["rain_floor_run_share"] = rain_floor_cpu.run / rain_floor_cpu.wall
        figures["rain_loadavg"] = os.getloadavg()[0]
        frames = [t for t, kind, ms in trace.points if kind == "delay" and ms == 100][1:rain_frames + 2]
        periods = [(b - a) / 1e3 for a, b in zip(frames, frames[1:])]
        figures["rain_frames"] = periods
        figures["rain_visible"] = rain_visibility(
            watch.samples(), [t for t, kind, ms in trace.points if kind == "delay" and ms == 100])
        figures["run_peak_kib"] = peak_memory_kib(process.pid)

        xdotool(env, "key", "space")
        code = process.wait(timeout=30)
        if code != 0:
            raise Failure(f"the game ended with code {code}: {process.stderr.read().decode().strip()}")
        if not (run_dir / "TicTacToe.txt").exists() or not (home / "Desktop" / "TicTacToe.txt").exists():
            raise Failure("the game ended without writing the credits file and its copy")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    return figures


def measure_title_beside_client(command, floor, client, env, work, seconds):
    """The title's CPU beside the minimal client and the sleep-only floor, in a run of its
    own without the wait trace: a line written at every wait point is the benchmark's
    instrument, not the game's cost, and the client writes none. The title is under way
    once its window shows and its one-second pause is over."""
    home = work / "home-client-run"
    (home / "Desktop").mkdir(parents=True, exist_ok=True)
    run_dir = work / "run-client"
    run_dir.mkdir()
    env = dict(env, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))
    env.pop("TICTACTOE_TRACE_WAITS", None)
    env.pop("XDG_DESKTOP_DIR", None)
    process = subprocess.Popen(command, cwd=run_dir, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes = [process]
    try:
        window = xdotool(env, "search", "--sync", "--onlyvisible", "--name", "^Tic Tac Toe$").split()[0]
        shower = subprocess.Popen([str(client[0]), str(client[1]), str(window_scale(env, window))], env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        processes.append(shower)
        sleeper = subprocess.Popen([str(floor)], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        processes.append(sleeper)
        xdotool(env, "search", "--sync", "--onlyvisible", "--name", "^minimal client$")
        time.sleep(3)  # the title drawn, its pause over: the rings are going round
        windows = [CpuWindow(p.pid) for p in processes]
        for w in windows:
            w.start()
        time.sleep(seconds)
        for w in windows:
            w.stop()
        for p, name in zip(processes, ("the game", "the minimal client", "the floor")):
            if p.poll() is not None:
                raise Failure(f"{name} ended (code {p.returncode}) during the title")
        game, client_cpu, floor_cpu = windows
        return {"game": game.run / game.wall, "client": client_cpu.run / client_cpu.wall,
                "floor": floor_cpu.run / floor_cpu.wall, "seconds": game.wall, "loadavg": os.getloadavg()[0]}
    finally:
        for p in processes:
            if p.poll() is None:
                p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def measure_delays(tool, env, long_count, short_count):
    output = subprocess.run([str(tool), str(long_count), str(short_count)], env=env, check=True,
                            capture_output=True, text=True, timeout=120).stdout
    taken = {}
    for line in output.splitlines():
        asked, micros = line.split()
        taken.setdefault(int(asked), []).append(int(micros) / 1e3)
    return taken


def measure_headless(tool, json_path):
    subprocess.run([str(tool), f"--benchmark_out={json_path}", "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    with open(json_path) as results:
        report = json.load(results)
    by_name = {}
    for entry in report["benchmarks"]:
        if "error_occurred" in entry and entry["error_occurred"]:
            raise Failure(f"{entry['name']}: {entry.get('error_message')}")
        by_name[entry["name"].split("/")[0]] = entry
    return by_name


def measure_browser(site, seconds):
    """The browser build's CPU beside its floors', in headless Chromium, Firefox and WebKit (web_cpu.mjs)."""
    root = Path(__file__).resolve().parent.parent
    out = subprocess.run(
        ["bash", str(root / "tests" / "web" / "run.sh"), str(root / "bench" / "web_cpu.mjs"), str(site),
         "--seconds", str(seconds)],
        check=True, capture_output=True, text=True, timeout=400 + 6 * seconds)
    return json.loads(out.stdout.strip().splitlines()[-1])


def measure_fuzz(seconds):
    """Executions a second over a whole fuzz run, as the fuzz command prints it."""
    script = Path(__file__).resolve().parent.parent / "scripts" / "fuzz.sh"
    run = subprocess.run(["bash", str(script), str(seconds)], capture_output=True, text=True,
                         timeout=seconds + 1800)
    if run.returncode != 0:
        raise Failure(f"the fuzz run failed: {run.stderr.strip()[-2000:]}")
    for line in (run.stdout + run.stderr).splitlines():
        if line.startswith("stat::average_exec_per_sec:"):
            return int(line.split(":")[-1])
    raise Failure("the fuzz run printed no exec/s")


def milliseconds(entry):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
    return entry["real_time"] * scale


# ---- the report -------------------------------------------------------------------------

def title_lines(real):
    """The title's CPU beside its floors, a line each."""
    lines = []
    share, floor_share = real["title_run_share"] * 100, real["floor_run_share"] * 100
    times = share / floor_share if floor_share > 0 else float("inf")
    load = real["loadavg"]
    if "beside_client" in real:
        side = real["beside_client"]
        game, client, floor_share = side["game"] * 100, side["client"] * 100, side["floor"] * 100
        client_times = game / client if client > 0 else float("inf")
        sleep_times = game / floor_share if floor_share > 0 else float("inf")
        lines.append(f"native title: {client_times:.2f} x the minimal client ({sleep_times:.2f} x the sleep-only "
                     f"floor; {TITLE_CLIENT_GOAL:g} x goal; the client shows the title's changed boxes at the "
                     f"game's moments; over {side['seconds']:.1f} s of a run without the wait trace: the game "
                     f"{game:.2f} % of a core, the client {client:.2f} %, the floor {floor_share:.2f} %; load average "
                     f"{side['loadavg']:.1f}){verdict(client_times <= TITLE_CLIENT_GOAL)}")
    lines.append(f"CPU during the title animation: {share:.2f} % of a core, {times:.2f} x the floor "
                 f"({TITLE_FLOOR_GOAL:g} x goal; floor: a program that only sleeps to each 60 Hz refresh, "
                 f"{floor_share:.2f} % in the same seconds; load average {load:.1f}; "
                 f"{real['title_cpu'] * 100:.2f} % by clock ticks){verdict(times <= TITLE_FLOOR_GOAL)}")
    return lines


def wine_environment(env, work):
    """A Wine prefix of its own, for a home whose Desktop it keeps (wineboot makes it)."""
    home = work / "home"
    (home / "Desktop").mkdir(parents=True, exist_ok=True)
    env = dict(env, WINEPREFIX=str(work / "prefix"), WINEDEBUG="-all", HOME=str(home),
               WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d")
    env.pop("SDL_VIDEODRIVER", None)  # Windows' own
    subprocess.run(["wineboot", "-i"], env=env, check=True, capture_output=True, timeout=300)
    return env


def main():
    # Run as scripts/bench.sh, which gives it the build folder.
    parser = argparse.ArgumentParser(prog="scripts/bench.sh", description=__doc__.split("\n\n")[0])
    parser.add_argument("build", type=Path, nargs="?", default=Path("build/release"),
                        help="the build folder (build/release)")
    parser.add_argument("--title-cycles", type=int, default=3, help="whole ring cycles to time (3)")
    parser.add_argument("--rain-frames", type=int, default=41, help="rain frames to time (41)")
    parser.add_argument("--idle-seconds", type=float, default=10.0, help="seconds of waiting at the move prompt (10)")
    parser.add_argument("--fuzz-seconds", type=int, default=60,
                        help="seconds of fuzzing for its exec/s (60; 0 leaves it out)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (the wait trace, the files)")
    parser.add_argument("--web-site", type=Path, default=Path("build/web/site"),
                        help="the browser build to measure (build/web/site)")
    # /proc counts each process's CPU in hundredths of a second, and the browser's
    # floor uses a few percent of a core: over 20 s, about a hundred of them.
    parser.add_argument("--web-seconds", type=float, default=20.0,
                        help="seconds of the browser's title and move prompt each (20)")
    parser.add_argument("--no-web", action="store_true", help="leave out the browser build")
    parser.add_argument("--delay-runs", type=int, nargs=2, default=[10, 1000], metavar=("N1000", "N5"),
                        help="how many delay(1000) and delay(5) to time (10 1000)")
    parser.add_argument("--title-only", action="store_true",
                        help="measure the real game's title alone, beside its floors, and stop there")
    parser.add_argument("--windows", type=Path, metavar="EXE",
                        help="measure this Windows build under Wine instead (the real game's figures only)")
    args = parser.parse_args()

    args.build = args.build.resolve()
    game = args.build / "src" / "tictactoe"
    cost_tool = args.build / "bench" / "tictactoe-bench-cost"
    delay_tool = args.build / "bench" / "tictactoe-bench-delay"
    watcher = args.build / "bench" / "tictactoe-bench-pixels"
    floor = args.build / "bench" / "tictactoe-bench-floor"
    schedule_tool = args.build / "bench" / "tictactoe-bench-schedule"
    client_tool = args.build / "bench" / "tictactoe-bench-client"
    wanted = (game, cost_tool, delay_tool, watcher, floor) if not args.windows else (args.windows, watcher, floor)
    for needed in (game, floor) if args.title_only and not args.windows else wanted:
        if not needed.exists():
            raise Failure(f"{needed} is not built")

    xvfb = None
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    work = Path(tempfile.mkdtemp(prefix="tictactoe-bench-"))
    try:
        if not env.get("DISPLAY"):
            xvfb = Xvfb()
            env["DISPLAY"] = xvfb.display
        log(f"the real game on display {env['DISPLAY']}: {args.title_cycles} title cycles, "
            f"{args.idle_seconds:g} s at the move prompt, a match, {args.rain_frames} rain frames")
        browser = None
        if args.windows:
            log(f"under Wine: {args.windows}")
            env = wine_environment(env, work)
            real = measure_real_game(["wine", str(args.windows.resolve())], watcher, floor, env, work,
                                     args.title_cycles, args.rain_frames, args.idle_seconds, under_wine=True)
            delays = headless = None
        else:
            client = None
            if schedule_tool.exists() and client_tool.exists():
                # The title's showings, as the game makes them, for the minimal client.
                subprocess.run([str(schedule_tool), str(work / "title-schedule.txt")], check=True, timeout=120)
                client = (client_tool, work / "title-schedule.txt")
            real = measure_real_game([str(game)], watcher, floor, env, work, args.title_cycles, args.rain_frames,
                                     args.idle_seconds, title_only=args.title_only)
            if client:
                log(f"the title beside the minimal client, without the wait trace: "
                    f"{args.title_cycles * CYCLE_LIMIT_S:.1f} s")
                real["beside_client"] = measure_title_beside_client([str(game)], floor, client, env, work,
                                                                    args.title_cycles * CYCLE_LIMIT_S)
        if args.title_only:
            print("\n".join(title_lines(real)))
            return
        if not args.windows:
            log(f"delay() on the SDL host: {args.delay_runs[0]} x delay(1000), {args.delay_runs[1]} x delay(5)")
            delays = measure_delays(delay_tool, env, *args.delay_runs)
            log("the headless host's CPU cost (Google Benchmark)")
            headless = measure_headless(cost_tool, work / "cost.json")
            if not args.no_web:
                log(f"the browser build in headless Chromium beside two patch pages and a static page: "
                    f"{args.web_seconds:g} s "
                    "of the title, as long at the move prompt; then as long in Firefox and WebKit, each beside "
                    "the two-patch page")
                browser = measure_browser(args.web_site.resolve(), args.web_seconds)
        fuzz_rate = None
        if args.fuzz_seconds > 0 and not args.windows:
            log(f"the fuzz target, {args.fuzz_seconds} s (scripts/fuzz.sh)")
            fuzz_rate = measure_fuzz(args.fuzz_seconds)
    finally:
        if args.windows and "WINEPREFIX" in env:
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
        if xvfb:
            xvfb.stop()
        if args.keep:
            log(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)

    lines = []
    cycles = real["title_cycles"]
    mean = statistics.fmean(cycles)
    ok = all(CYCLE_LIMIT_S <= c <= 1.01 * CYCLE_LIMIT_S for c in cycles)
    lines.append(f"title cycle: {mean:.3f} s ({ratio(mean, CYCLE_LIMIT_S)} {CYCLE_LIMIT_S:.2f} s limit; "
                 f"{len(cycles)} cycles, {min(cycles):.3f}-{max(cycles):.3f} s){verdict(ok)}")
    frames = real["rain_frames"]
    mean = statistics.fmean(frames)
    # A frame that ran late is followed by a shorter one (the delays keep to their
    # deadlines), so the goal is on the period, the spread shown beside it.
    ok = RAIN_LIMIT_MS <= mean <= 1.02 * RAIN_LIMIT_MS
    lines.append(f"rain frame: {mean:.1f} ms ({ratio(mean, RAIN_LIMIT_MS)} {RAIN_LIMIT_MS:.0f} ms limit; "
                 f"{len(frames)} frames, {min(frames):.1f}-{max(frames):.1f} ms){verdict(ok)}")
    shares = real["rain_visible"]
    if shares:
        mean = statistics.fmean(shares)
        lines.append(f"rain's moving row visible: {mean * 100:.1f} % of each frame's time "
                     f"({ratio(mean, RAIN_VISIBLE_GOAL)} {RAIN_VISIBLE_GOAL * 100:.0f} % goal; {len(shares)} frames, "
                     f"{min(shares) * 100:.1f}-{max(shares) * 100:.1f} %){verdict(mean >= RAIN_VISIBLE_GOAL)}")
    else:
        lines.append("rain's moving row visible: no frame was watched  <- misses its goal")
    for asked in (1000, 5) if delays else ():
        taken = delays[asked]
        median, worst = statistics.median(taken), max(taken)
        lines.append(f"delay({asked}): median {median:.3f} ms ({ratio(median, asked)} nominal), "
                     f"worst {worst:.3f} ms ({ratio(worst, asked)}), {len(taken)} runs; "
                     f"all together {sum(taken) / 1e3:.3f} s ({ratio(sum(taken), asked * len(taken))})")
    share = real["prompt_cpu"] * 100
    lines.append(f"CPU waiting at the move prompt: {share:.2f} % of a core over {real['prompt_seconds']:.1f} s "
                 f"({ratio(share, 1)} 1 % limit; {real['prompt_run_ms']:.1f} ms on a processor in all)"
                 f"{verdict(share <= 1)}")
    lines.extend(title_lines(real))
    share, floor_share = real["rain_run_share"] * 100, real["rain_floor_run_share"] * 100
    times = share / floor_share if floor_share > 0 else float("inf")
    lines.append(f"CPU during the credits rain: {share:.2f} % of a core, {times:.2f} x the floor "
                 f"(no goal; the title's floor, {floor_share:.2f} % in the same seconds; "
                 f"load average {real['rain_loadavg']:.1f}; {real['rain_cpu'] * 100:.2f} % by clock ticks)")
    if headless is None:
        print("\n".join(lines))
        return
    whole = milliseconds(headless["whole_run_title_to_file"])
    lines.append(f"headless whole run, title to file: {whole:.1f} ms CPU ({ratio(whole, 50)} 50 ms limit)"
                 f"{verdict(whole < 50)}")
    # A step's and a frame's CPU as a share of the time each one lasts on the screen: what
    # drawing them would cost a core if waiting cost nothing.
    step = headless["title_cycle_816_steps"]["us_per_step"]
    lines.append(f"headless title animation step: {step:.1f} us CPU ({step / 5000:.2g} x the 5 ms the step "
                 f"lasts; {milliseconds(headless['title_cycle_816_steps']):.1f} ms a cycle)")
    frame = headless["rain_41_frames"]["us_per_frame"]
    lines.append(f"headless rain frame: {frame:.1f} us CPU ({frame / (RAIN_LIMIT_MS * 1000):.2g} x the "
                 f"{RAIN_LIMIT_MS:.0f} ms the frame lasts)")
    peak = real["match_peak_kib"] * 1024 / 1e6
    lines.append(f"peak memory during a match: {peak:.1f} MB ({ratio(peak, 40)} 40 MB limit; "
                 f"{real['run_peak_kib'] * 1024 / 1e6:.1f} MB by the end of the credits){verdict(peak < 40)}")
    if browser:
        # Renderer and GPU processes together, a share of one core. The floor is a bare
        # page whose worker changes two 16x16 patches of its canvas at every frame, as
        # far apart as the title's changes (the compositor redraws the box around a
        # frame's changes), in the same seconds: what the title's changes cost any page
        # on this machine at this load. The page with one patch, and the static page,
        # show what an animated canvas and any page cost.
        title = browser["title"]
        game, apart, static = title["game"] * 100, title["apart"] * 100, title["static"] * 100
        goal = TITLE_BROWSER_GOAL * apart
        lines.append(f"browser CPU during the title: {game:.1f} % of a core ({ratio(game, apart)} the floor, "
                     f"{TITLE_BROWSER_GOAL:g} x goal; floor: a worker's canvas changing two 16x16 patches as far "
                     f"apart as the title's changes at every frame, {apart:.1f} % at {browser['patchFrames']:.0f} "
                     f"frames/s; one patch {title['patch'] * 100:.1f} %; a static page {static:.1f} %; "
                     f"load {browser['load']:.1f}){verdict(game <= goal)}")
        # The page's own thread: what the program leaves it (the worker runs the rest).
        main, floor_main = title["gameMain"] * 100, title["apartMain"] * 100
        lines.append(f"browser main thread during the title: {main:.2f} % of a core ({ratio(main, floor_main)} the "
                     f"two-patch page's {floor_main:.2f} %, {TITLE_MAIN_THREAD_GOAL:g} x goal; a static page's "
                     f"{title['staticMain'] * 100:.2f} %){verdict(main <= TITLE_MAIN_THREAD_GOAL * floor_main)}")
        for name, engine in browser.get("engines", {}).items():
            if "lacking" in engine:
                lines.append(f"browser CPU during the title in {name}: not measured ({engine['lacking']})")
                continue
            game, apart = engine["game"] * 100, engine["apart"] * 100
            lines.append(f"browser CPU during the title in {engine.get('version') or name}: {game:.1f} % of a core "
                         f"({ratio(game, apart)} the two-patch page in the same engine, {apart:.1f} % at "
                         f"{engine['apartFrames']:.0f} frames/s; every process of each browser; "
                         f"load {engine['load']:.1f})")
        game, static = browser["prompt"]["game"] * 100, browser["prompt"]["static"] * 100
        limit = 1.5 * static + 0.5
        lines.append(f"browser CPU waiting at the move prompt: {game:.2f} % of a core ({ratio(game, limit)} "
                     f"{limit:.2f} % limit, 1.5 x a static page's {static:.2f} % + 0.5){verdict(game <= limit)}")
    if fuzz_rate is not None:
        lines.append(f"fuzz target: {fuzz_rate} execs/s over {args.fuzz_seconds} s "
                     f"({ratio(fuzz_rate, 5000)} 5000 goal){verdict(fuzz_rate >= 5000)}")
    print("\n".join(lines))


if __name__ == "__main__":
    try:
        main()
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        log(f"failed: {failure}")
        sys.exit(1)
