#!/usr/bin/env bash
# `orvale time ntp://...` against a real NTP server on the loopback: Debian's
# chronyd, started here with a private configuration, socket and pid file,
# and -x, so it serves this machine's clock (local stratum 8) and never sets
# it. Prints chrony's own view beside Orvale's offset, then with hyperfine
# the whole-process time of the SNTP fetch beside the Time Protocol fetch
# (bench/time_server.py) and beside `orvale --version`, then the spread of
# the offset over RUNS_SPREAD runs. Needs root (chronyd) and hyperfine.
#   [PORT=123] [RUNS=200] [RUNS_SPREAD=100] bench/sntp_command.sh [hyperfine options]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
orvale_program
require chronyd
require hyperfine
export ORVALE_CLOCK=readonly

port=${PORT:-123}
dir=$(mktemp -d)
chmod 700 "$dir"  # chronyd refuses a command socket in a folder others can enter
cat >"$dir/chrony.conf" <<EOF
port $port
bindaddress 127.0.0.1
allow 127.0.0.1
local stratum 8
cmdport 0
bindcmdaddress $dir/chronyd.sock
pidfile $dir/chronyd.pid
driftfile $dir/drift
EOF
chronyd -x -n -u root -f "$dir/chrony.conf" >"$dir/chronyd.log" 2>&1 &
chrony=$!
tportfile=$dir/time_server.port
start_time_server "$tportfile"
trap 'kill "$chrony" "$time_server" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

host=ntp://127.0.0.1:$port
# chronyd answers once its local reference is up.
for _ in $(seq 100); do
  "$ORVALE" time "$host" --timeout 0.2 >/dev/null 2>&1 && break
  kill -0 "$chrony" 2>/dev/null || { cat "$dir/chronyd.log" >&2; exit 1; }
  sleep 0.1
done
tport=$(time_server_port "$tportfile")

echo "chrony's view (chronyc tracking):"
chronyc -h "$dir/chronyd.sock" tracking | grep -E "Stratum|System time|Last offset"
echo "orvale time $host:"
"$ORVALE" time "$host"
echo

hyperfine --warmup 20 --min-runs "${RUNS:-200}" -N "$@" \
  --command-name "orvale time $host" "$ORVALE time $host" \
  --command-name "orvale time 127.0.0.1 --port $tport" "$ORVALE time 127.0.0.1 --port $tport" \
  --command-name "orvale --version" "$ORVALE --version"

echo
echo "offset over ${RUNS_SPREAD:-100} runs (seconds):"
for _ in $(seq "${RUNS_SPREAD:-100}"); do
  "$ORVALE" time "$host" | sed -E 's/.*\((-?[0-9.]+)\) delay (-?[0-9.]+).*/\1 \2/'
done | awk '{ o[NR] = $1; s += $1; d += $2; if (NR == 1 || $1 < lo) lo = $1; if (NR == 1 || $1 > hi) hi = $1 }
  END { m = s / NR; for (i = 1; i <= NR; i++) v += (o[i] - m) ^ 2
        printf "  n %d  mean %.4f  sd %.4f  min %.3f  max %.3f  mean delay %.4f\n", NR, m, sqrt(v / NR), lo, hi, d / NR }'
