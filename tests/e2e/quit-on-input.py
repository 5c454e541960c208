#!/usr/bin/env python3
"""A quit signal ends the host in order while it waits for a line of its standard input
that never comes: a pipe and a terminal that stay open and send nothing more, read by `--script -` and by the
prompt, on the real clock and on the virtual one (which waits for input without a timeout). No server needed.

  quit-on-input.py <tesvane executable> <scratch folder>
"""
import os
import pty
import shutil
import signal
import subprocess
import sys
import time

# Without the quit the host waits for its input for good, so any bound far past the quit's own second tells the
# two apart; a loaded machine (the sanitizers, the suite running in parallel) may take a few seconds, no fault.
QUIT_BOUND = 20

# name, input ("pipe" or "terminal"), host options, what is sent first, what shows the host is reading.
CASES = [
    ("--script - on an open pipe", "pipe", ["--script", "-"], b"screen\n", b"Window"),
    ("--script - on a terminal", "terminal", ["--script", "-"], b"screen\n", b"Window"),
    ("the prompt on a terminal that sends nothing", "terminal", [], b"", b"tesvane> "),
]

# Each case runs on both clocks: the real clock keeps the run loop turning between polls of the input, the
# virtual one blocks on the input alone, so each must watch the quit's wake-up.
CLOCKS = [("real clock", []), ("virtual clock", ["--virtual-time"])]


def wait_for(path, marker, process, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with open(path, "rb") as f:
            if marker in f.read():
                return True
        if process.poll() is not None:
            return False
        time.sleep(0.05)
    return False


def run(exe, scratch, name, kind, options, first, marker, sig):
    base = os.path.join(scratch, "%s-%s" % (name.replace(" ", "-").replace("--", ""), sig.name))
    out_path, err_path = base + ".out", base + ".err"
    settings = os.path.join(scratch, "no-server.env")
    if kind == "pipe":
        reader, writer = os.pipe()
    else:
        writer, reader = pty.openpty()
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        process = subprocess.Popen([exe, "--home", base + ".home", "--settings", settings] + options,
                                   stdin=reader, stdout=out, stderr=err)
    os.close(reader)
    try:
        os.write(writer, first)
        if not wait_for(out_path, marker, process, 120):
            return "never showed it was reading its input"
        # The host now waits for a line that never comes: the writing end stays open.
        time.sleep(0.2)
        process.send_signal(sig)
        try:
            status = process.wait(timeout=QUIT_BOUND)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return "still running %d s after SIG%s" % (QUIT_BOUND, sig.name[3:])
    finally:
        os.close(writer)
    with open(err_path, "rb") as f:
        errors = f.read()
    if status != 0:
        return "ended with status %d" % status
    if ("%s received; quitting" % sig.name).encode() not in errors:
        return "no line saying it quits"
    if b"Sanitizer" in errors or b"runtime error" in errors:
        return "a sanitizer report"
    return None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    exe, scratch = os.path.realpath(sys.argv[1]), sys.argv[2]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    scratch = os.path.realpath(scratch)
    open(os.path.join(scratch, "no-server.env"), "w").close()
    failures = []
    for clock, clock_options in CLOCKS:
        for name, kind, options, first, marker in CASES:
            for sig in (signal.SIGTERM, signal.SIGINT):
                why = run(exe, scratch, "%s %s" % (name, clock), kind, clock_options + options, first, marker, sig)
                if why:
                    failures.append("%s, %s, %s: %s" % (name, clock, sig.name, why))
    if failures:
        for failure in failures:
            print("e2e: " + failure, file=sys.stderr)
        sys.exit("e2e: %d quit(s) on waiting input failed; outputs kept in %s" % (len(failures), scratch))
    shutil.rmtree(scratch)
    print("quit signals end the host in order while its input waits, on a pipe and on a terminal, on both clocks")


if __name__ == "__main__":
    main()
