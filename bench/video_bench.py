#!/usr/bin/env python3
"""What tictactoe-replay --video costs, on one core (taskset -c 0), for each kind of
video it makes (WebM, MP4):
- a whole run's video, against the run's own length (goal below 1: the video is written
  faster than the run lasts);
- a 10-minute run (the same match, with a long quiet stretch at the result) against the
  20-second run measured beside it: its CPU time per second of run (goal at most 1.1 x)
  and its peak memory (goal at most 1.2 x). A video's cost grows with the run, and its
  memory does not.
Usage: video_bench.py [BUILD_DIR] [--kinds webm,mp4]"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

# A whole run: the title, a match the computer wins with its three beeps, the result and
# the credits screen, to the end.
SHORT_KEYS = "@4000 space 1 1 0 1 0 2 1 0 @18000 space @21000 space"
# The same run, waiting ten minutes at the result before the last key.
LONG_KEYS = "@4000 space 1 1 0 1 0 2 1 0 @18000 space @600000 space"

COST_GOAL = 1.1
MEMORY_GOAL = 1.2


def measure(replay, work, keys, video):
    """Runs the replay to its end: (wall seconds, CPU seconds, peak resident KiB, run seconds, bytes)."""
    root = os.path.join(work, "root")
    os.makedirs(root, exist_ok=True)
    command = ["taskset", "-c", "0", replay, "--keys", keys, "--root", root, "--video", video]
    log_path = os.path.join(work, "log.jsonl")
    with open(log_path, "w") as log, open(os.path.join(work, "err.txt"), "w") as err:
        started = time.monotonic()
        child = subprocess.Popen(command, stdout=log, stderr=err)
        # The child's own usage, not that of every child so far: its peak memory is its own.
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - started
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        with open(os.path.join(work, "err.txt")) as err:
            sys.exit(f"video_bench: the replay failed ({code}): {err.read().strip()}")
    with open(log_path) as log:
        last = json.loads(log.read().strip().splitlines()[-1])
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, last["t"] / 1000, os.path.getsize(video)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--kinds", default="webm,mp4", help="the kinds of video to measure (default webm,mp4)")
    args = parser.parse_args()
    replay = os.path.join(args.build, "src", "replay", "tictactoe-replay")
    met = True
    for kind in args.kinds.split(","):
        with tempfile.TemporaryDirectory(prefix="tictactoe-video-bench-") as work:
            video = os.path.join(work, "run." + kind)
            wall, cpu, peak, run_seconds, size = measure(replay, work, SHORT_KEYS, video)
            load = os.getloadavg()[0]
            print(f"{kind} video of a whole run: {wall:.2f} s to write a {run_seconds:.2f} s run on one core "
                  f"({wall / run_seconds:.3f} x the run's length, goal below 1; {cpu:.2f} CPU-seconds; "
                  f"{size} bytes; load {load:.1f})")
            met = met and wall < run_seconds
            long_wall, long_cpu, long_peak, long_seconds, long_size = measure(replay, work, LONG_KEYS, video)
            load = os.getloadavg()[0]
            cost = (long_cpu / long_seconds) / (cpu / run_seconds)
            memory = long_peak / peak
            print(f"{kind} video of a {long_seconds:.0f} s run: {long_cpu / long_seconds * 1000:.1f} CPU-ms a second "
                  f"of run, {cost:.3f} x the {run_seconds:.0f} s run's {cpu / run_seconds * 1000:.1f} ms "
                  f"(goal at most {COST_GOAL}); peak memory {long_peak / 1024:.1f} MiB, {memory:.3f} x the "
                  f"{run_seconds:.0f} s run's {peak / 1024:.1f} MiB (goal at most {MEMORY_GOAL}); "
                  f"{long_wall:.1f} s, {long_size} bytes; load {load:.1f}")
            met = met and cost <= COST_GOAL and memory <= MEMORY_GOAL
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
