#!/usr/bin/env python3
"""How fast tictactoe-replay --video writes a whole run's video on one core, as a ratio
to the run's own length: below 1, the video is written faster than the run lasts.
Usage: video_bench.py BUILD_DIR"""
import json
import os
import subprocess
import sys
import tempfile
import time

# A whole run: the title, a match the computer wins with its three beeps, the result and
# the credits screen, to the end.
KEYS = "@4000 space 1 1 0 1 0 2 1 0 @18000 space @21000 space"


def main(build):
    replay = os.path.join(build, "src", "replay", "tictactoe-replay")
    with tempfile.TemporaryDirectory(prefix="tictactoe-video-bench-") as work:
        os.makedirs(os.path.join(work, "root"))
        video = os.path.join(work, "run.webm")
        command = ["taskset", "-c", "0", replay, "--keys", KEYS, "--root", os.path.join(work, "root"),
                   "--video", video]
        started = time.monotonic()
        usage_before = os.times()
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
        wall = time.monotonic() - started
        usage_after = os.times()
        if done.returncode != 0:
            sys.exit(f"video_bench: the replay failed ({done.returncode}): {done.stderr.strip()}")
        last = json.loads(done.stdout.strip().splitlines()[-1])
        run_seconds = last["t"] / 1000
        cpu = (usage_after.children_user - usage_before.children_user) + \
              (usage_after.children_system - usage_before.children_system)
        size = os.path.getsize(video)
        load = os.getloadavg()[0]
    print(f"video of a whole run: {wall:.2f} s to write a {run_seconds:.2f} s run on one core "
          f"({wall / run_seconds:.3f} x the run's length, goal below 1; {cpu:.2f} CPU-seconds; "
          f"{size} bytes; load {load:.1f})")
    return 0 if wall < run_seconds else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/release"))
