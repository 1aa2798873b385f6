#!/usr/bin/env bash
# Start-up to the first shown window and peak memory (VmHWM) of the tray
# program beside the yardsticks: the empty Qt tray program (empty_tray.cc)
# and the same with a line of text (text_tray.cc). The programs are started
# by turns, so that the machine's load falls on all alike; medians of the
# starts. Runs under its own X server (xvfb-run).
#
#   bench/tray_start.sh [BUILD_DIR]     (default build)
#   STARTS=15 SETTLE_SECONDS=3 bench/tray_start.sh
#   SERVERS=100000 bench/tray_start.sh  also with a server list of that many
#                                       entries, beside the shipped list
#   BASELINE=../other/build bench/tray_start.sh
#                                       also another build of the program (a
#                                       before and after), in the same turns
#
# The starts share one session bus, as on a desktop (NO_SESSION_BUS=1: none).
# VmHWM is read SETTLE_SECONDS after the window shows (the first ticks of
# the clock and the moon have run by then); tray_idle.sh reads it after a
# minute of idling.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
starts=${STARTS:-9}
settle=${SETTLE_SECONDS:-3}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
# A desktop session has its bus: without one, every Qt program (the
# yardsticks too) would start a bus of its own through dbus-launch at each
# start. NO_SESSION_BUS=1 measures that case.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${NO_SESSION_BUS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for yardstick in empty_tray text_tray; do
  # shellcheck disable=SC2046
  g++ -O2 -std=c++20 -fPIC "bench/$yardstick.cc" -o "$work/$yardstick" $(pkg-config --cflags --libs Qt6Widgets)
done

now_ms() { date +%s%3N; }

# One start: waits for the window with the title, then for the settling;
# prints "milliseconds VmHWM-kB". SERVER_LIST: the server list to start with
# (the shipped one when empty).
one_start() {
  local title=$1
  shift
  rm -rf "$work/config" "$work/runtime"
  mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
  if [ -n "${SERVER_LIST:-}" ]; then cp "$SERVER_LIST" "$work/config/ServersList.INI"; fi
  local t0 pid elapsed hwm
  t0=$(now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "program ended before its window showed: $*" >&2; return 1; }
  done
  elapsed=$(($(now_ms) - t0))
  sleep "$settle"
  hwm=$(awk '/^VmHWM/ {print $2}' /proc/"$pid"/status)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$elapsed $hwm"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

servers=${SERVERS:-}
baseline=${BASELINE:-}
if [ -n "$servers" ]; then
  awk -v n="$servers" 'BEGIN {for (i = 1; i <= n; i++) printf "[ Server %d ]- time%d.example.org\r\n", i, i}' \
    >"$work/servers.ini"
fi

export ORVALE_CLOCK=readonly XDG_RUNTIME_DIR=$work/runtime
labels=(orvale empty text)
[ -n "$servers" ] && labels+=(orvale_list)
[ -n "$baseline" ] && labels+=(baseline)
[ -n "$servers" ] && [ -n "$baseline" ] && labels+=(baseline_list)
for ((i = 0; i < starts; i++)); do
  one_start "Orvale 2.0" "$build/orvale" --config-dir "$work/config" >>"$work/orvale"
  one_start "Empty tray program" "$work/empty_tray" >>"$work/empty"
  one_start "Text tray program" "$work/text_tray" >>"$work/text"
  if [ -n "$servers" ]; then
    SERVER_LIST=$work/servers.ini one_start "Orvale 2.0" "$build/orvale" --config-dir "$work/config" >>"$work/orvale_list"
  fi
  if [ -n "$baseline" ]; then
    one_start "Orvale 2.0" "$baseline/orvale" --config-dir "$work/config" >>"$work/baseline"
    if [ -n "$servers" ]; then
      SERVER_LIST=$work/servers.ini one_start "Orvale 2.0" "$baseline/orvale" --config-dir "$work/config" \
        >>"$work/baseline_list"
    fi
  fi
done
declare -A ms kb name
name=([orvale]="orvale" [empty]="empty Qt tray program" [text]="tray program with text"
  [orvale_list]="orvale, $servers servers" [baseline]="baseline orvale" [baseline_list]="baseline, $servers servers")
for label in "${labels[@]}"; do
  ms[$label]=$(awk '{print $1}' "$work/$label" | median)
  kb[$label]=$(awk '{print $2}' "$work/$label" | median)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf '%-32s %8s %10s   (medians of %d interleaved starts)\n' "" "start ms" "VmHWM kB" "$starts"
for label in "${labels[@]}"; do
  printf '%-32s %8s %10s\n' "${name[$label]}" "${ms[$label]}" "${kb[$label]}"
done
ratio_row() {
  printf '%-32s %8s %10s\n' "$1" "$(ratio "${ms[$2]}" "${ms[$3]}")" "$(ratio "${kb[$2]}" "${kb[$3]}")"
}
ratio_row "orvale / empty" orvale empty
ratio_row "orvale / text" orvale text
[ -n "$servers" ] && ratio_row "$servers servers / shipped list" orvale_list orvale
[ -n "$baseline" ] && ratio_row "baseline / empty" baseline empty
[ -n "$servers" ] && [ -n "$baseline" ] && ratio_row "baseline: $servers / shipped" baseline_list baseline
true
