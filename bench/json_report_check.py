#!/usr/bin/env python3
"""Runs a benchmark program briefly with --benchmark_format=json and checks that its standard output is the
JSON report and nothing else (the app's console lines belong on standard error).

  bench/json_report_check.py <benchmark program> [benchmark filter]
"""
import json
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    command = [sys.argv[1], "--benchmark_format=json", "--benchmark_min_time=0.001"]
    if len(sys.argv) > 2:
        command.append("--benchmark_filter=" + sys.argv[2])
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=240)
    if run.returncode != 0:
        sys.exit("%s exited with %d:\n%s" % (sys.argv[1], run.returncode, run.stderr.decode(errors="replace")[-2000:]))
    try:
        report = json.loads(run.stdout)
    except json.JSONDecodeError as error:
        sys.exit("the report on standard output is not JSON (%s); it begins:\n%s"
                 % (error, run.stdout.decode(errors="replace")[:1000]))
    if not report.get("benchmarks"):
        sys.exit("the report lists no benchmarks")
    print("%d benchmark(s) reported as JSON; %d line(s) of the app on standard error"
          % (len(report["benchmarks"]), run.stderr.count(b"\n")))


if __name__ == "__main__":
    main()
