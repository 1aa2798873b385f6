#!/usr/bin/python3
"""Commands timed in turn, one run of each per round, so that a shared
machine's changing load falls on all of them alike (hyperfine runs each
command's runs in one block). For each: the median wall time with its 10th
and 90th percentiles, the median processor time (user + system) and both
medians against the last command's.

  bench/interleaved.py [--runs N] [--warmup N] NAME=COMMAND... (the last is the yardstick)

A command is split on spaces (no shell) and runs with its output thrown away;
one that fails ends the measurement.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def run_once(argv):
    start = time.perf_counter_ns()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter_ns() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"interleaved.py: {' '.join(argv)} failed with status {child.returncode}")
    return wall / 1e6, (usage.ru_utime + usage.ru_stime) * 1e3


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--warmup", type=int, default=10)
    parser.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    args = parser.parse_args()
    commands = []
    for item in args.commands:
        name, _, command = item.partition("=")
        if not command:
            parser.error(f"not NAME=COMMAND: {item}")
        commands.append((name, command.split()))
    for _ in range(args.warmup):
        for _, argv in commands:
            run_once(argv)
    walls = {name: [] for name, _ in commands}
    cpus = {name: [] for name, _ in commands}
    for _ in range(args.runs):
        for name, argv in commands:
            wall, cpu = run_once(argv)
            walls[name].append(wall)
            cpus[name].append(cpu)
    yardstick = commands[-1][0]
    base_wall = statistics.median(walls[yardstick])
    base_cpu = statistics.median(cpus[yardstick])
    width = max(len(name) for name, _ in commands)
    print(f"{'':{width}}  wall median (p10-p90)      x yardstick   processor median   x yardstick")
    for name, _ in commands:
        wall = statistics.median(walls[name])
        cpu = statistics.median(cpus[name])
        print(f"{name:{width}}  {wall:6.2f} ms ({percentile(walls[name], 0.1):5.2f}-{percentile(walls[name], 0.9):5.2f})"
              f"      {wall / base_wall:5.2f}       {cpu:6.2f} ms        {cpu / base_cpu:5.2f}")
    print(f"({args.runs} rounds; yardstick: {yardstick})")


if __name__ == "__main__":
    main()
