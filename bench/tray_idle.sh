#!/usr/bin/env bash
# What the tray program costs: start-up time to its first shown window, peak
# memory, and, while it sits idle, its wake-ups (context switches of all its
# threads) and CPU time; beside an empty Qt Widgets program with a tray icon
# measured the same way. Runs under its own X server (xvfb-run).
#
#   bench/tray_idle.sh [BUILD_DIR]       (default build)
#   IDLE_SECONDS=60 SWITCH_SECONDS=30 STARTS=5 bench/tray_idle.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
idle=${IDLE_SECONDS:-60}
switch_window=${SWITCH_SECONDS:-30}
starts=${STARTS:-5}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
empty=$work/empty_tray
# shellcheck disable=SC2046
g++ -O2 -std=c++20 -fPIC bench/empty_tray.cc -o "$empty" $(pkg-config --cflags --libs Qt6Widgets)

ticks=$(getconf CLK_TCK)
pid=0
elapsed=0

now_ms() { date +%s%3N; }

# shellcheck source=bench/proc_stats.sh
source bench/proc_stats.sh

# Starts a program and waits until a window with the title is shown; leaves
# the process id in $pid and the milliseconds it took in $elapsed.
start_and_wait() {
  local title=$1
  shift
  local t0
  t0=$(now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; return 1; }
  done
  elapsed=$(($(now_ms) - t0))
}

measure() {
  local label=$1 title=$2
  shift 2
  local times=() i
  for ((i = 0; i < starts; i++)); do
    rm -rf "$work/config" "$work/runtime"
    mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
    start_and_wait "$title" "$@"
    times+=("$elapsed")
    if ((i < starts - 1)); then
      kill "$pid"
      wait "$pid" 2>/dev/null || true
    fi
  done
  # The last start stays for the idle figures.
  sleep 5
  local s0 c0 s1 c1 c2
  s0=$(switches "$pid")
  c0=$(cpu_ticks "$pid")
  sleep "$switch_window"
  s1=$(switches "$pid")
  sleep $((idle - switch_window))
  c1=$(cpu_ticks "$pid")
  local hwm threads
  hwm=$(awk '/^VmHWM/ {print $2}' /proc/"$pid"/status)
  threads=$(ls /proc/"$pid"/task | wc -l)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  local sorted median
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
  printf '%-22s first window %5s ms (median of %d: %s)  VmHWM %6s kB  threads %2s\n' \
    "$label" "$median" "$starts" "$(echo $sorted | tr ' ' ',')" "$hwm" "$threads"
  c2=$(awk -v c="$((c1 - c0))" -v t="$ticks" 'BEGIN {printf "%.3f", c / t}')
  printf '%-22s idle: %d wake-ups in %d s (%.2f/s), CPU %s s in %d s\n' \
    "" "$((s1 - s0))" "$switch_window" "$(awk -v s="$((s1 - s0))" -v w="$switch_window" 'BEGIN {print s / w}')" \
    "$c2" "$idle"
}

export ORVALE_CLOCK=readonly XDG_RUNTIME_DIR=$work/runtime
measure "orvale" "Orvale 2.0" "$build/orvale" --config-dir "$work/config"
measure "empty Qt tray program" "Empty tray program" "$empty"
