#!/usr/bin/env python3
"""Host start-up against the local server: time to the first list and peak memory.

Runs `tesvane` on a fresh device home against the local server (which must be running and seeded, e.g.
`server/tesvane-server seed --size 10000`): first a cold start that syncs the whole catalogue into the empty
home, then warm starts on the same home. Each run asks for the list title every few milliseconds until it
shows wallpapers, lets the session settle for a few seconds, then quits. Peak memory is the process's maximum resident set (from /usr/bin/time -v).

  bench/host_start.py [--tesvane build/release/host/tesvane] [--warm 5]
"""
import argparse
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST_SHOWN = re.compile(r"(New|All): ([1-9][0-9]*) wallpapers")
POLL_SECONDS = 0.005
TIMEOUT_SECONDS = 60
SETTLE_SECONDS = 5


def run_once(tesvane, home):
    """One start: (seconds to the first list, rows shown, peak resident MB)."""
    with tempfile.NamedTemporaryFile(prefix="tesvane-time-", delete=False) as report:
        report_path = report.name
    command = ["/usr/bin/time", "-v", "-o", report_path, tesvane, "--home", home]
    started = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, bufsize=0)
    shown_after, rows, pending = None, 0, b""
    try:
        next_ask = started
        while time.monotonic() - started < TIMEOUT_SECONDS:
            now = time.monotonic()
            if now >= next_ask:
                process.stdin.write(b"screen listTitle\n")
                next_ask = now + POLL_SECONDS
            ready, _, _ = select.select([process.stdout], [], [], POLL_SECONDS)
            if not ready:
                continue
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                break
            pending += chunk
            match = LIST_SHOWN.search(pending.decode("utf-8", "replace"))
            if match:
                shown_after, rows = time.monotonic() - started, int(match.group(2))
                break
            pending = pending[-4096:]
        # The top lists are still loading; quitting in the middle of that can hang the process at exit.
        process.stdin.write(b"wait %d\nquit\n" % SETTLE_SECONDS)
        process.stdin.close()
    except BrokenPipeError:
        pass
    process.stdout.read()
    process.wait(timeout=TIMEOUT_SECONDS)
    peak_mb = None
    with open(report_path) as report:
        for line in report:
            if "Maximum resident set size" in line:
                peak_mb = int(line.split(":")[1]) / 1024.0
    os.unlink(report_path)
    return shown_after, rows, peak_mb


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tesvane", default=os.path.join(ROOT, "build", "release", "host", "tesvane"))
    parser.add_argument("--warm", type=int, default=5, help="warm starts after the cold one")
    args = parser.parse_args()
    if subprocess.run([os.path.join(ROOT, "server", "tesvane-server"), "status"],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit("host_start: the local server is not running (server/tesvane-server start; seed --size 10000)")

    home = tempfile.mkdtemp(prefix="tesvane-host-bench-")
    try:
        cold = run_once(args.tesvane, home)
        warm = [run_once(args.tesvane, home) for _ in range(args.warm)]
    finally:
        shutil.rmtree(home, ignore_errors=True)

    def ms(seconds):
        return "never" if seconds is None else "%.0f ms" % (seconds * 1000)

    print("first sync (empty home): first list after %s, %d rows, peak %.1f MB (target <= 64 MB)"
          % (ms(cold[0]), cold[1], cold[2] or 0))
    times = [run[0] for run in warm if run[0] is not None]
    peaks = [run[2] for run in warm if run[2] is not None]
    for index, run in enumerate(warm, 1):
        print("warm start %d: first list after %s, %d rows, peak %.1f MB" % (index, ms(run[0]), run[1], run[2] or 0))
    if times and peaks:
        print("warm start median: first list after %s (target <= 120 ms), peak %.1f MB (target <= 40 MB)"
              % (ms(statistics.median(times)), statistics.median(peaks)))
    print("(the list title is asked for every %.0f ms; the host's input loop answers in steps of 20 ms)"
          % (POLL_SECONDS * 1000))


if __name__ == "__main__":
    main()
