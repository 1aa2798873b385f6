#!/usr/bin/env bash
# What the clock costs while the program sits idle: wake-ups (context
# switches of all its threads) and CPU time of the tray program in clock
# mode (the clock window shown, ticking every second, the alarm armed but
# not due), beside the same program in its main window's mode (the clock
# window hidden, its tick still the alarm's heartbeat), and with the Moon
# information window shown. The clock's and the Moon information's ticks
# share one beat on the second. Runs under its own X server (xvfb-run).
#
#   bench/clock_idle.sh [BUILD_DIR]       (default build)
#   IDLE_SECONDS=60 SWITCH_SECONDS=30 bench/clock_idle.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
idle=${IDLE_SECONDS:-60}
switch_window=${SWITCH_SECONDS:-30}

# shellcheck source=bench/common.sh
source bench/common.sh
under_xvfb "$0" "$@"

work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# measure LABEL CLOCK_CHECKED TITLE [KEYS SHOWN_TITLE]: starts the program
# with fresh files in that mode, waits for the mode's window, types KEYS into
# it and waits for the window they show, then counts.
measure() {
  local label=$1 clock=$2 title=$3 keys=${4:-} shown=${5:-}
  rm -rf "$work/config" "$work/runtime"
  mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
  # Armed every day at a time an hour away from now: the bell shows, the
  # alarm is checked at every tick, nothing rings.
  printf '[Clock]\nChecked=%s\n[Timer]\nOn=1\n[Edit2]\nText=00.00.0000\n[Edit3]\nText=%s\n' \
    "$clock" "$(date -d '+1 hour' +%H:%M:%S)" >"$work/config/OV_INI.ini"
  XDG_RUNTIME_DIR=$work/runtime "$build/orvale" --config-dir "$work/config" >/dev/null 2>&1 &
  pid=$!
  wait_for_window "$title" "$pid" 0.05 || return 1
  if [ -n "$keys" ]; then
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^${title}\$" | head -1)"
    xdotool key "$keys"
    until xdotool search --onlyvisible --name "^${shown}\$" >/dev/null 2>&1; do sleep 0.05; done
  fi
  measure_idle "$pid" "$idle" "$switch_window"
  pid=0
  printf '%-28s %d wake-ups in %d s (%.2f/s), CPU %s s in %d s, threads %s, VmHWM %s kB\n' "$label" \
    "$wakeups" "$switch_window" "$wakeup_rate" "$cpu_seconds" "$idle" "$threads" "$hwm"
}

export ORVALE_CLOCK=readonly
measure "clock mode (clock shown)" 1 "Orvale"
measure "main window (clock hidden)" 0 "Orvale 2.0"
# The Moon information window's tick runs in both; shown, it repaints too.
measure "Moon information shown" 0 "Orvale 2.0" alt+i "Moon information"
