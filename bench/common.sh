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

# A free loopback port: 1 for TCP, 2 for UDP.
free_port() {
  python3 -c 'import socket,sys; s=socket.socket(type=int(sys.argv[1])); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' "$1"
}

# Debian's chronyd serving SNTP and NTS on the loopback from DIR (a private
# folder of the caller's): its own configuration, -x (it never touches this
# machine's clock), ports of its own and a certificate for localhost and
# 127.0.0.1 made here with openssl (DIR/cert.pem, the one to trust). Needs
# root. Leaves $chrony (its process id), $ntp_port and $nts_port, and waits
# until its key exchange port listens.
start_chrony_nts() {
  local dir=$1
  ntp_port=$(free_port 2)
  nts_port=$(free_port 1)
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
  cat >"$dir/chrony.conf" <<EOC
port $ntp_port
bindaddress 127.0.0.1
allow 127.0.0.1
local stratum 8
cmdport 0
ntsport $nts_port
ntsserverkey $dir/key.pem
ntsservercert $dir/cert.pem
ntsprocesses 0
pidfile $dir/chronyd.pid
driftfile $dir/drift
EOC
  chronyd -x -n -u root -f "$dir/chrony.conf" >"$dir/chronyd.log" 2>&1 &
  chrony=$!
  for _ in $(seq 100); do
    python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 0.2).close()' \
      "$nts_port" 2>/dev/null && return 0
    kill -0 "$chrony" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/chronyd.log" >&2
  return 1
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
