#!/usr/bin/env python3
"""Host start-up against the local server: time to the first page and peak memory.

Runs the real app (`tesvane`) on the real clock against the local server (which must be running and seeded,
e.g. `server/tesvane-server seed`, or `seed --size 10000` for a large catalogue): first on a fresh device home
(the first run: the whole catalogue is synced into the empty home), then warm starts on the same home. Each run
asks for the home screen every few milliseconds until its first wallpaper page shows, lets the session settle,
then quits. Peak memory is the process's maximum resident set, as the system accounts it for the child; beside
it, the peak of the app's own memory (its anonymous pages, sampled every few milliseconds): the rest of the
resident set is the code and read-only data of the program and its shared libraries, which a device keeps in
its shared cache and does not count against the app.

Loading the program (the dynamic linker mapping and relocating it and its shared libraries, before main) is
measured apart, by starting `tesvane --help` a few times, and the first page is also given net of it.

  bench/host_start.py [--tesvane build/release/host/tesvane] [--warm 5] [--settle 3]

Prints one line a run and the warm median; exits 1 when a run never showed a page.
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
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# A wallpaper page of the pager (or a grid cell) names its wallpaper.
PAGE_SHOWN = re.compile(rb'"Wallpaper (Wp[0-9A-Za-z]+)"')
POLL_SECONDS = 0.01
TIMEOUT_SECONDS = 120


def anonymous_mb(pid):
    """The process's anonymous resident memory in MB; None once it is gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("RssAnon:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        return None
    return None


def sample_own_memory(pid, peak, stop):
    """Keeps the peak of the process's own memory in peak[0] until told to stop."""
    while not stop.is_set():
        value = anonymous_mb(pid)
        if value is not None:
            peak[0] = max(peak[0], value)
        time.sleep(0.002)


def load_seconds(tesvane, runs=5):
    """Median time to start the program and leave at once (`--help`): the dynamic linker's share of a start."""
    times = []
    for _ in range(runs):
        started = time.monotonic()
        subprocess.run([tesvane, "--help"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        times.append(time.monotonic() - started)
    return statistics.median(times)


def run_once(tesvane, home, settle):
    """One start: (seconds to the first page or None, the wallpaper on it, peak resident MB, exit status,
    peak own MB)."""
    command = [tesvane, "--home", home, "--script", "-"]
    # The app's own settings: none, so that no simulated ad covers the page or slows the start.
    env = dict(os.environ, TESVANE_SETTINGS="")
    started = time.monotonic()
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, bufsize=0, env=env)
    own_peak, stop = [0.0], threading.Event()
    sampler = threading.Thread(target=sample_own_memory, args=(process.pid, own_peak, stop), daemon=True)
    sampler.start()
    shown_after, wallpaper, pending = None, None, b""
    try:
        next_ask = started
        while time.monotonic() - started < TIMEOUT_SECONDS:
            now = time.monotonic()
            if now >= next_ask:
                process.stdin.write(b"screen homeScreen\n")
                next_ask = now + POLL_SECONDS
            ready, _, _ = select.select([process.stdout], [], [], POLL_SECONDS)
            if not ready:
                continue
            chunk = os.read(process.stdout.fileno(), 1 << 16)
            if not chunk:
                break
            pending += chunk
            match = PAGE_SHOWN.search(pending)
            if match:
                shown_after, wallpaper = time.monotonic() - started, match.group(1).decode()
                break
            pending = pending[-4096:]
        # The session goes on a little (top lists, images), as a person looks at the page, before quitting.
        process.stdin.write(b"wait %d\nquit\n" % settle)
        process.stdin.close()
    except BrokenPipeError:
        pass
    # Drain the output while the app ends, then take its resource use.
    while os.read(process.stdout.fileno(), 1 << 16):
        pass
    # The sampler reads the status while the process lives: it stops once the process has ended, before the
    # process is reaped.
    os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
    stop.set()
    sampler.join()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    # ru_maxrss is in kilobytes on Linux.
    return shown_after, wallpaper, usage.ru_maxrss / 1024.0, process.returncode, own_peak[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tesvane", default=os.path.join(ROOT, "build", "release", "host", "tesvane"))
    parser.add_argument("--warm", type=int, default=5, help="warm starts after the fresh one")
    parser.add_argument("--settle", type=int, default=3, help="seconds each session goes on after its first page")
    args = parser.parse_args()
    if not os.access(args.tesvane, os.X_OK):
        sys.exit("host_start: no executable %s (build it: cmake --build build/release --target tesvane)"
                 % args.tesvane)
    if subprocess.run(["bash", os.path.join(ROOT, "server", "tesvane-server"), "status"],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit("host_start: the local server is not running (bash server/tesvane-server start)")

    home = tempfile.mkdtemp(prefix="tesvane-host-bench-")
    try:
        load = load_seconds(args.tesvane)
        fresh = run_once(args.tesvane, home, args.settle)
        warm = [run_once(args.tesvane, home, args.settle) for _ in range(args.warm)]
    finally:
        shutil.rmtree(home, ignore_errors=True)

    def ms(seconds):
        return "never" if seconds is None else "%.0f ms" % (seconds * 1000)

    def describe(run):
        line = "first page after %s (%s), peak %.1f MB (own %.1f MB)" % (ms(run[0]), run[1] or "no page",
                                                                      run[2], run[4])
        return line + ("" if run[3] == 0 else ", exit status %d" % run[3])

    print("loading the program (tesvane --help, median of 5): %s" % ms(load))
    print("fresh home (first run, full sync): " + describe(fresh))
    for index, run in enumerate(warm, 1):
        print("warm start %d: %s" % (index, describe(run)))
    times = [run[0] for run in warm if run[0] is not None]
    if times:
        median = statistics.median(times)
        print("warm median: first page after %s (%s after loading the program), peak %.1f MB (own %.1f MB)"
              % (ms(median), ms(max(0.0, median - load)), statistics.median(run[2] for run in warm),
                 statistics.median(run[4] for run in warm)))
    print("(the home screen is asked for every %.0f ms; the host answers a script line as soon as it reads it)"
          % (POLL_SECONDS * 1000))
    if fresh[0] is None or len(times) != len(warm):
        sys.exit(1)


if __name__ == "__main__":
    main()
