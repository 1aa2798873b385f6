#!/usr/bin/env bash
# The Compare servers window on a long list beside `orvale time --all` on the
# same list: ENTRIES entries (100 000), every one on a closed loopback port
# (half SNTP on 127.0.0.1, half the Time Protocol on addresses of 127.201/16,
# port 9), so each answer is a refusal and what is measured is the program's
# own work. Then the real tray program on the same list under an X server
# with a window manager: "Compare servers" opened by its key, SIGTERM while
# the comparison runs, and how soon the program has ended with its settings
# saved; the same with a list of silent servers, which would hold the
# comparison for its whole time-out.
#   [ENTRIES=100000] [RUNS=3] [TIMEOUT=2] [DISPLAY_NUMBER=N] bench/compare_window.sh
# Needs hyperfine, Xvfb, openbox and xdotool; builds the program and the
# window's benchmark first.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck shell=bash source=bench/common.sh
source bench/common.sh
require hyperfine Xvfb openbox xdotool
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target orvale orvale_tray bench_compare_window_qt >/dev/null
ORVALE=build/orvale
entries=${ENTRIES:-100000}
timeout=${TIMEOUT:-2}

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# Ports that nothing on this machine listens on, below the range the system
# hands out for our own sockets (a datagram to one of those could reach us).
python3 - "$entries" "$work/list" <<'EOF'
import socket, subprocess, sys
entries, folder = int(sys.argv[1]), sys.argv[2]
import os
os.makedirs(folder)
low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
taken = set()
for line in subprocess.run(["ss", "-Hlnu"], capture_output=True, text=True).stdout.splitlines():
    try:
        taken.add(int(line.split()[3].rsplit(":", 1)[1]))
    except (IndexError, ValueError):
        pass
ports = [p for p in range(2000, low) if p not in taken]
with open(os.path.join(folder, "ServersList.INI"), "w", newline="") as out:
    for i in range(entries):
        j = i // 2
        if i % 2 == 0:
            out.write("[ S%d ]- ntp://127.0.0.1:%d\r\n" % (i, ports[j % len(ports)]))
        else:
            out.write("[ T%d ]- 127.201.%d.%d\r\n" % (i, (j >> 8) & 255, j & 255))
EOF
echo "compare_window: $entries entries on closed loopback ports; the handle budget of this shell: ulimit -n $(ulimit -n)"

hyperfine --warmup 1 --min-runs "${RUNS:-3}" -N -i --export-json "$work/cli.json" \
  --command-name "orvale time --all" "$ORVALE time --all --config-dir $work/list --port 9 --timeout $timeout" >/dev/null 2>&1
cli_ms=$(python3 -c "import json,sys; print(round(json.load(open(sys.argv[1]))['results'][0]['median']*1000))" "$work/cli.json")
LIST=$work/list/ServersList.INI TIMEOUT_MS=$((timeout * 1000)) build/bench/bench_compare_window_qt \
  --benchmark_format=json --benchmark_out="$work/window.json" >/dev/null 2>&1
read -r window_ms gap_ms < <(python3 -c "
import json, sys
b = json.load(open(sys.argv[1]))['benchmarks'][0]
print(round(b['real_time']), round(b['longest_gap_ms']))" "$work/window.json")
echo "orvale time --all: ${cli_ms} ms (median of ${RUNS:-3})"
echo "Compare window:    ${window_ms} ms to the last answer's verdict, $(awk -v w="$window_ms" -v c="$cli_ms" \
  'BEGIN {printf "%.2f", w / c}')x orvale time --all; its loop held at most ${gap_ms} ms at a time"

# The real program on a desktop of its own.
start_desktop
pids+=("${desktop_pids[@]}")

# SIGTERM while the Compare window of the program in FOLDER waits: the
# milliseconds to the program's end, its exit status and whether the
# settings file was written at the close.
sigterm_during_compare() {
  local folder=$1 runtime
  runtime=$(mktemp -d)
  rm -f "$folder/OV_INI.ini"
  XDG_RUNTIME_DIR=$runtime ORVALE_CLOCK=readonly "$ORVALE" --config-dir "$folder" >/dev/null 2>&1 &
  local pid=$!
  wait_for_window "Orvale 2.0" "$pid" 0.05
  press_until_window alt+p "Orvale 2.0" "Compare servers" "$pid"
  sleep 0.3
  local start end status=0
  start=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid" || status=$?
  end=$(date +%s%N)
  rm -rf "$runtime"
  local saved=no
  [ -s "$folder/OV_INI.ini" ] && saved=yes
  echo "$(((end - start) / 1000000)) ms, status $status, settings saved: $saved"
}
echo "SIGTERM during the comparison of $entries closed ports: $(sigterm_during_compare "$work/list")"

# Silent servers: a datagram socket that is never read.
python3 -c "
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(('127.0.0.1', 0))
print(s.getsockname()[1], flush=True)
time.sleep(3600)" >"$work/silent_port" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/silent_port" ] && break; sleep 0.1; done
mkdir -p "$work/silent"
for i in $(seq 1000); do printf '[ Silent %d ]- ntp://127.0.0.1:%d\r\n' "$i" "$(cat "$work/silent_port")"; done \
  >"$work/silent/ServersList.INI"
echo "SIGTERM during the comparison of 1000 silent servers (time-out 10 s): $(sigterm_during_compare "$work/silent")"
