#!/usr/bin/env bash
# `orvale time nts://...` against Debian's chronyd serving NTS on the
# loopback (a private configuration, -x, its own ports and a certificate for
# localhost made here with openssl), beside `orvale time ntp://...` on the
# same chronyd: with warm cookies (kept in NtsCookies.txt by the run before)
# an NTS fetch is one datagram and its answer, as SNTP is, plus the
# sealing. Then the first fetch, with its TLS key exchange (no cookies
# kept), beside chronyd's own NTS client (`chronyd -Q`, polling as fast as
# it lets itself) on the same server. Needs root (chronyd), openssl and
# hyperfine. Then the same requests inside one process (bench_nts_exchange),
# where the library's loading and set-up are paid once, as in the tray.
#   [RUNS=200] [COLD_RUNS=50] bench/nts_command.sh [hyperfine options]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
orvale_program
require chronyd
require openssl
require hyperfine
export ORVALE_CLOCK=readonly

dir=$(mktemp -d)
chmod 700 "$dir"
free_port() { python3 -c 'import socket,sys; s=socket.socket(type=int(sys.argv[1])); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' "$1"; }
port=$(free_port 2)
nts_port=$(free_port 1)
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
cat >"$dir/chrony.conf" <<EOC
port $port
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
cat >"$dir/query.conf" <<EOC
server 127.0.0.1 port $port nts ntsport $nts_port iburst maxsamples 1 minpoll -6 maxpoll -6
ntstrustedcerts $dir/cert.pem
cmdport 0
pidfile $dir/query.pid
EOC
chronyd -x -n -u root -f "$dir/chrony.conf" >"$dir/chronyd.log" 2>&1 &
chrony=$!
trap 'kill "$chrony" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir" "${shm:-}"' EXIT
mkdir -m 700 "$dir/warm" "$dir/cold"
# The same with its cookies on a RAM disk: what the settings place's disk
# adds (replacing a file there makes ext4 write it out).
shm=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
chmod 700 "$shm"

nts="nts://127.0.0.1:$nts_port"  # the certificate names the address: no lookup, as ntp:// here
ntp="ntp://127.0.0.1:$port"
warm="$ORVALE time $nts --ca-file $dir/cert.pem --config-dir $dir/warm"
cold="$ORVALE time $nts --ca-file $dir/cert.pem --config-dir $dir/cold"
ram="$ORVALE time $nts --ca-file $dir/cert.pem --config-dir $shm"
for _ in $(seq 100); do
  $warm --timeout 0.5 >/dev/null 2>&1 && break
  kill -0 "$chrony" 2>/dev/null || { cat "$dir/chronyd.log" >&2; exit 1; }
  sleep 0.1
done

echo "orvale time $nts (warm):"
$warm
$ram >/dev/null
echo "orvale time $ntp:"
"$ORVALE" time "$ntp"
echo "chronyd -Q on the same server:"
chronyd -Q -u root -t 10 -f "$dir/query.conf" 2>&1 | grep "wrong by"
echo

hyperfine --warmup 20 --min-runs "${RUNS:-200}" -N "$@" \
  --command-name "orvale time nts:// (warm cookies)" "$warm" \
  --command-name "orvale time nts:// (warm cookies on a RAM disk)" "$ram" \
  --command-name "orvale time ntp://" "$ORVALE time $ntp"
echo
hyperfine --warmup 3 --min-runs "${COLD_RUNS:-50}" "$@" \
  --prepare "rm -f $dir/cold/NtsCookies.txt" \
  --command-name "orvale time nts:// (key exchange first)" "$cold"
hyperfine --warmup 1 --min-runs 10 "$@" \
  --command-name "chronyd -Q (NTS, fastest polling)" "chronyd -Q -u root -t 10 -f $dir/query.conf"
echo
echo "In a running program (OpenSSL loaded once), one request each:"
cmake --build "$(dirname "$ORVALE")" --target bench_nts_exchange >/dev/null
NTP_PORT=$port NTS_PORT=$nts_port NTS_CA=$dir/cert.pem "$(dirname "$ORVALE")/bench/bench_nts_exchange" \
  --benchmark_min_time=2
