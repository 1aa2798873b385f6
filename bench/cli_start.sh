#!/usr/bin/env bash
# Whole-process time of the command line beside the classic tools that do
# the same work: `orvale time` against a loopback time server beside
# `rdate -p` for the Time Protocol (TCP) and `rdate -p -n` for SNTP, `orvale
# moon` beside `pom`, and `orvale --version` and `--help`, which are
# start-up and exit alone. The commands run by turns, so that the machine's
# load falls on all alike; prints medians and the ratios to the yardsticks.
# Each run is timed from spawn to exit by a small harness; /bin/true is the
# floor of a process's start and end on this machine, and each figure is
# shown less it too (on a busy machine the floor grows; the difference less).
# Never sets the clock (rdate -p only prints).
#
#   bench/cli_start.sh [BUILD_DIR]          (default build, built first)
#   RUNS=300 bench/cli_start.sh
#
# Needs Debian's rdate and bsdgames (pom): apt-get install rdate bsdgames
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
if [ -n "${1:-}" ]; then ORVALE=$1/orvale; fi
orvale_program
rdate=$(PATH=$PATH:/usr/sbin:/sbin command -v rdate) || { echo "cli_start.sh: rdate is not installed (apt-get install rdate)" >&2; exit 1; }
pom=$(PATH=$PATH:/usr/games command -v pom) || { echo "cli_start.sh: pom is not installed (apt-get install bsdgames)" >&2; exit 1; }

dir=$(mktemp -d)
python3 bench/time_server.py >"$dir/tcp" &
tcp_server=$!
python3 bench/time_server.py --sntp >"$dir/udp" 2>/dev/null &
udp_server=$!
trap 'kill "$tcp_server" "$udp_server" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
tcp=$(time_server_port "$dir/tcp")
udp=$(time_server_port "$dir/udp")

# The settings place of `orvale moon`'s run is an empty one of its own.
export XDG_CONFIG_HOME=$dir/config ORVALE_CLOCK=readonly

python3 - "${RUNS:-200}" <<PY
import os, statistics, sys, time

runs = int(sys.argv[1])
# label, argv, yardstick label (None: an absolute figure)
commands = [
    ("orvale time (RFC 868)", ["$ORVALE", "time", "127.0.0.1", "--port", "$tcp"], "rdate -p"),
    ("rdate -p", ["$rdate", "-p", "-o", "$tcp", "127.0.0.1"], None),
    ("orvale time ntp://", ["$ORVALE", "time", "ntp://127.0.0.1:$udp"], "rdate -p -n -4"),
    ("rdate -p -n -4", ["$rdate", "-p", "-n", "-4", "-o", "$udp", "127.0.0.1"], None),
    ("orvale moon", ["$ORVALE", "moon"], "pom"),
    ("pom", ["$pom"], None),
    ("orvale --version", ["$ORVALE", "--version"], None),
    ("orvale --help", ["$ORVALE", "--help"], None),
    ("/bin/true", ["/bin/true"], None),
]
null = os.open(os.devnull, os.O_WRONLY)
actions = [(os.POSIX_SPAWN_DUP2, null, 1)]

def once(argv):
    t0 = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - t0
    if status != 0:
        sys.exit(f"cli_start.sh: {' '.join(argv)} failed ({status})")
    return elapsed / 1e6

for label, argv, _ in commands:  # warm the caches
    for _ in range(5):
        once(argv)
times = {label: [] for label, _, _ in commands}
for _ in range(runs):
    for label, argv, _ in commands:
        times[label].append(once(argv))
median = {label: statistics.median(t) for label, t in times.items()}
floor = median["/bin/true"]
print(f"{'':24} {'median ms':>9} {'- true':>7}   (of {runs} interleaved runs; '- true': less /bin/true's)")
for label, _, yardstick in commands:
    line = f"{label:24} {median[label]:9.2f} {median[label] - floor:7.2f}"
    if yardstick:
        line += f"   {median[label] / median[yardstick]:.2f}x {yardstick}"
    print(line)
PY
