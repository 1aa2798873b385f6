#!/usr/bin/env bash
# `orvale time nts://...` against Debian's chronyd serving NTS on the
# loopback (bench/common.sh's start_chrony_nts: a private configuration, -x,
# its own ports and a certificate for localhost made here with openssl),
# beside `orvale time ntp://...` on the same chronyd: with warm cookies
# (kept by the run before in the private runtime directory, and, as a run
# without one keeps them, in the settings place on the disk) an NTS fetch is
# one datagram and its answer, as SNTP is, plus the library's loading and
# the sealing. With hyperfine, then interleaved (bench/interleaved.py: one
# run of each in turn, so a shared machine's load falls on all alike, with
# the processor time beside the wall time). Then the first fetch, with its
# TLS key exchange (no cookies kept), beside chronyd's own NTS client
# (`chronyd -Q`, polling as fast as it lets itself) on the same server.
# Needs root (chronyd), openssl and hyperfine. Then the same requests inside
# one process (bench_nts_exchange), where the library's loading and set-up
# are paid once, as in the tray.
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
trap 'kill "${chrony:-}" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
start_chrony_nts "$dir"
cat >"$dir/query.conf" <<EOC
server 127.0.0.1 port $ntp_port nts ntsport $nts_port iburst maxsamples 1 minpoll -6 maxpoll -6
ntstrustedcerts $dir/cert.pem
cmdport 0
pidfile $dir/query.pid
EOC
mkdir -m 700 "$dir/warm" "$dir/cold" "$dir/place" "$dir/run-warm" "$dir/run-cold"

nts="nts://127.0.0.1:$nts_port"  # the certificate names the address: no lookup, as ntp:// here
ntp="ntp://127.0.0.1:$ntp_port"
# Every command through env(1), which sets or clears the runtime directory.
warm="env XDG_RUNTIME_DIR=$dir/run-warm $ORVALE time $nts --ca-file $dir/cert.pem --config-dir $dir/warm"
place="env -u XDG_RUNTIME_DIR $ORVALE time $nts --ca-file $dir/cert.pem --config-dir $dir/place"
cold="env XDG_RUNTIME_DIR=$dir/run-cold $ORVALE time $nts --ca-file $dir/cert.pem --config-dir $dir/cold"
plain="env XDG_RUNTIME_DIR=$dir/run-warm $ORVALE time $ntp"
for _ in $(seq 100); do
  $warm --timeout 0.5 >/dev/null 2>&1 && break
  sleep 0.1
done

echo "orvale time $nts (warm):"
$warm
$place >/dev/null
echo "orvale time $ntp:"
$plain
echo "chronyd -Q on the same server:"
chronyd -Q -u root -t 10 -f "$dir/query.conf" 2>&1 | grep "wrong by"
echo

hyperfine --warmup 20 --min-runs "${RUNS:-200}" -N "$@" \
  --command-name "orvale time nts:// (warm cookies, runtime directory)" "$warm" \
  --command-name "orvale time nts:// (warm cookies in the settings place)" "$place" \
  --command-name "orvale time ntp://" "$plain"
echo
echo "Interleaved:"
bench/interleaved.py --runs "${RUNS:-200}" "nts:// warm=$warm" "nts:// warm, settings place=$place" "ntp://=$plain"
echo
hyperfine --warmup 3 --min-runs "${COLD_RUNS:-50}" "$@" \
  --prepare "rm -f $dir/run-cold/orvale-NtsCookies-*.txt" \
  --command-name "orvale time nts:// (key exchange first)" "$cold"
hyperfine --warmup 1 --min-runs 10 "$@" \
  --command-name "chronyd -Q (NTS, fastest polling)" "chronyd -Q -u root -t 10 -f $dir/query.conf"
echo
echo "In a running program (OpenSSL loaded once), one request each:"
cmake --build "$(dirname "$ORVALE")" --target bench_nts_exchange >/dev/null
NTP_PORT=$ntp_port NTS_PORT=$nts_port NTS_CA=$dir/cert.pem "$(dirname "$ORVALE")/bench/bench_nts_exchange" \
  --benchmark_min_time=2
