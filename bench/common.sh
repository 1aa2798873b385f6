# What the benchmark scripts share (sourced, from the top of the tree).
# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source it

# The program to measure: $ORVALE when given, else build/orvale, built first.
orvale_program() {
  if [ -z "${ORVALE:-}" ]; then
    cmake -S . -B build -G Ninja >/dev/null
    cmake --build build --target orvale >/dev/null
    ORVALE=build/orvale
  fi
}

# Ends the script unless the commands are installed.
require() {
  local command
  for command in "$@"; do
    command -v "$command" >/dev/null || { echo "$(basename "$0"): $command is not installed" >&2; exit 1; }
  done
}

# The loopback time server (bench/time_server.py), its port written to FILE
# once it listens; its process id in $time_server.
start_time_server() {
  python3 bench/time_server.py >"$1" &
  time_server=$!
}

# The port of the time server started with FILE, waiting up to 5 s for it.
time_server_port() {
  for _ in $(seq 50); do [ -s "$1" ] && break; sleep 0.1; done
  local port
  port=$(head -n1 "$1")
  [ -n "$port" ] || { echo "$(basename "$0"): the time server did not start" >&2; return 1; }
  echo "$port"
}

# The window benchmarks run under an X server of their own: call with "$0" "$@".
under_xvfb() {
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
  fi
}

# Waits until process PID shows a window titled TITLE, looking again every
# PAUSE seconds (at once without one); fails if the process ends first.
wait_for_window() {
  local title=$1 pid=$2 pause=${3:-}
  until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; return 1; }
    if [ -n "$pause" ]; then sleep "$pause"; fi
  done
}

# Context switches of every thread of a process.
switches() {
  local sum=0 f v n
  for f in /proc/"$1"/task/*/status; do
    v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null || echo 0)
    n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$f" 2>/dev/null || echo 0)
    sum=$((sum + ${v:-0} + ${n:-0}))
  done
  echo "$sum"
}

# User plus system CPU time, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' /proc/"$1"/stat; }

# measure_idle PID IDLE SWITCH_WINDOW: lets process PID settle for 5 s, then
# counts its wake-ups over the first SWITCH_WINDOW seconds and its CPU time
# over IDLE seconds, and ends it. Leaves $wakeups, $wakeup_rate (per second),
# $cpu_seconds, $threads and $hwm (peak memory, kB).
measure_idle() {
  local pid=$1 idle=$2 switch_window=$3
  local s0 c0 s1 c1
  sleep 5
  s0=$(switches "$pid")
  c0=$(cpu_ticks "$pid")
  sleep "$switch_window"
  s1=$(switches "$pid")
  sleep $((idle - switch_window))
  c1=$(cpu_ticks "$pid")
  threads=$(ls /proc/"$pid"/task | wc -l)
  hwm=$(awk '/^VmHWM/ {print $2}' /proc/"$pid"/status)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  wakeups=$((s1 - s0))
  wakeup_rate=$(awk -v s="$wakeups" -v w="$switch_window" 'BEGIN {print s / w}')
  cpu_seconds=$(awk -v c="$((c1 - c0))" -v t="$(getconf CLK_TCK)" 'BEGIN {printf "%.3f", c / t}')
}

# An X server of its own with a window manager for the program measured:
# display :DISPLAY_NUMBER (one by chance when unset), its DISPLAY exported;
# their process ids in $desktop_pids.
start_desktop() {
  local display=:${DISPLAY_NUMBER:-$((90 + RANDOM % 100))}
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  desktop_pids=($!)
  export DISPLAY=$display
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  desktop_pids+=($!)
  sleep 0.5
}

# Presses KEY in the window titled FROM of process PID until a window titled
# TITLE shows: a key pressed while the start-up still runs is lost.
press_until_window() {
  local key=$1 from=$2 title=$3 pid=$4
  until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "program ended" >&2; return 1; }
    xdotool search --onlyvisible --name "^${from}\$" windowactivate --sync key "$key" 2>/dev/null || true
    sleep 0.2
  done
}
