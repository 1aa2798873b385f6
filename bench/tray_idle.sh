#!/usr/bin/env bash
# What the tray program costs: start-up time to its first shown window, peak
# memory, and, while it sits idle, its wake-ups (context switches of all its
# threads) and CPU time; beside an empty Qt Widgets program with a tray icon
# measured the same way. Runs under its own X server (xvfb-run).
#
#   bench/tray_idle.sh [BUILD_DIR]       (default build)
#   IDLE_SECONDS=60 SWITCH_SECONDS=30 STARTS=5 bench/tray_idle.sh
#   SETTINGS=FILE bench/tray_idle.sh     the program starts with that
#                                        settings file (e.g. [Check] Every=1
#                                        for the background check's cost)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
idle=${IDLE_SECONDS:-60}
switch_window=${SWITCH_SECONDS:-30}
starts=${STARTS:-5}

# shellcheck source=bench/common.sh
source bench/common.sh
under_xvfb "$0" "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
empty=$work/empty_tray
# shellcheck disable=SC2046
g++ -O2 -std=c++20 -fPIC bench/empty_tray.cc -o "$empty" $(pkg-config --cflags --libs Qt6Widgets)

pid=0
elapsed=0

now_ms() { date +%s%3N; }

# Starts a program and waits until a window with the title is shown; leaves
# the process id in $pid and the milliseconds it took in $elapsed.
start_and_wait() {
  local title=$1
  shift
  local t0
  t0=$(now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  wait_for_window "$title" "$pid" || return 1
  elapsed=$(($(now_ms) - t0))
}

measure() {
  local label=$1 title=$2
  shift 2
  local times=() i
  for ((i = 0; i < starts; i++)); do
    rm -rf "$work/config" "$work/runtime"
    mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
    if [ -n "${SETTINGS:-}" ]; then mkdir -p "$work/config" && cp "$SETTINGS" "$work/config/OV_INI.ini"; fi
    start_and_wait "$title" "$@"
    times+=("$elapsed")
    if ((i < starts - 1)); then
      kill "$pid"
      wait "$pid" 2>/dev/null || true
    fi
  done
  # The last start stays for the idle figures.
  measure_idle "$pid" "$idle" "$switch_window"
  local sorted median
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
  printf '%-22s first window %5s ms (median of %d: %s)  VmHWM %6s kB  threads %2s\n' \
    "$label" "$median" "$starts" "$(echo $sorted | tr ' ' ',')" "$hwm" "$threads"
  first_ms[$label]=$median
  peak_kb[$label]=$hwm
  printf '%-22s idle: %d wake-ups in %d s (%.2f/s), CPU %s s in %d s\n' \
    "" "$wakeups" "$switch_window" "$wakeup_rate" "$cpu_seconds" "$idle"
}

declare -A first_ms peak_kb
export ORVALE_CLOCK=readonly XDG_RUNTIME_DIR=$work/runtime
measure "orvale" "Orvale 2.0" "$build/orvale" --config-dir "$work/config"
measure "empty Qt tray program" "Empty tray program" "$empty"
awk -v a="${first_ms[orvale]}" -v b="${first_ms[empty Qt tray program]}" -v c="${peak_kb[orvale]}" \
  -v d="${peak_kb[empty Qt tray program]}" \
  'BEGIN {printf "%-22s first window %.2fx, VmHWM %.2fx the empty Qt tray program\n", "orvale", a / b, c / d}'
