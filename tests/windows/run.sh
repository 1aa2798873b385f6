#!/usr/bin/env bash
# The Windows cross build under Wine: the core tests, then orvale.exe's moon
# and more lines against the Linux build's, and its time against loopback
# servers of both protocols and, with the OpenSSL for Windows that
# ./dev openssl-windows builds (named by ORVALE_OPENSSL_WINDOWS), against
# chronyd's NTS server; without one, nts:// must be refused saying why.
#   [ORVALE_OPENSSL_WINDOWS=PREFIX] tests/windows/run.sh LINUX_BUILD [WINDOWS_BUILD]
#
# Under Wine a Windows program's clock is this machine's own: every
# program here runs with ORVALE_CLOCK=readonly.
set -euo pipefail
cd "$(dirname "$0")/../.."
linux=${1:?usage: tests/windows/run.sh LINUX_BUILD [WINDOWS_BUILD]}
win=${2:-build-win}
export ORVALE_CLOCK=readonly

wine=$(command -v wine64 || command -v wine || true)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ -z "$wine" ]; then
  echo "windows: skipped: MinGW-w64 (g++-mingw-w64-x86-64-posix) or Wine (wine64) is not installed"
  exit 0
fi

# A prefix of the build tree's own, made once, headless and quiet; the
# toolchain file runs the tests in the same one.
export WINEPREFIX=$PWD/$win/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# One Wine server for the whole stage: a program started while the last
# one's server shuts down fails before it runs.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's own background services start with the first program and keep its
# standard output open for as long as the server runs: started from a test,
# the test's pipe would never close and the test would hang after its last
# line. Started here, they hold nothing of anybody's.
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

openssl=${ORVALE_OPENSSL_WINDOWS:-}
[ -n "$openssl" ] ||
  echo "windows: without nts://: no OpenSSL for Windows was named (ORVALE_OPENSSL_WINDOWS; ./dev openssl-windows builds one)"
cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DORVALE_GUI=OFF \
  -DORVALE_BENCH=OFF -DORVALE_WERROR=ON "-DOPENSSL_ROOT_DIR=$openssl" >/dev/null
cmake --build "$win" -j "${JOBS:-${ORVALE_JOBS:-$(nproc 2>/dev/null || echo 2)}}"
# Wine now and then loses a program at its start or its exit (no output, or
# a hang after the test's last line): a test counts as failed when it fails
# twice.
ctest --test-dir "$win" --output-on-failure -j "${JOBS:-${ORVALE_JOBS:-$(nproc 2>/dev/null || echo 2)}}" --repeat until-pass:2

fail() {
  echo "windows: $*" >&2
  exit 1
}

# The same lines as the Linux build, in the same zone (Wine takes TZ as the
# system's zone); Windows ends its lines with CR LF.
export TZ=UTC
for command in "moon --at 2024-01-01T00:00:00Z" "more --at 2024-01-01T00:00:00Z --lat 0 --lon 0"; do
  # shellcheck disable=SC2086
  expected=$("$linux/orvale" $command)
  # shellcheck disable=SC2086
  got=$("$wine" "$win/orvale.exe" $command | tr -d '\r')
  [ "$got" = "$expected" ] || fail "orvale.exe $command differs from the Linux build:
$(diff <(echo "$expected") <(echo "$got"))"
  echo "windows: orvale.exe $command: the $(echo "$got" | wc -l) lines of the Linux build"
done

servers=()
scratch=$(mktemp -d)
chmod 700 "$scratch"
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done; wineserver -k 2>/dev/null || true
  rm -rf "$scratch"' EXIT
# Starts a loopback server of bench/time_server.py; its port in $port.
start_server() {
  local out
  out=$(mktemp)
  python3 bench/time_server.py "$@" >"$out" 2>/dev/null &
  servers+=($!)
  for _ in $(seq 50); do
    port=$(head -n 1 "$out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  rm -f "$out"
  [ -n "$port" ] || fail "the loopback server did not start"
}

start_server --ahead 3
line=$("$wine" "$win/orvale.exe" time 127.0.0.1 --port "$port" --timeout 5 | tr -d '\r')
[[ $line =~ \((2|3|4)\)$ ]] || fail "orvale.exe time 127.0.0.1 --port $port: '$line', not 3 s ahead"
echo "windows: orvale.exe time 127.0.0.1 --port $port: $line"

start_server --sntp --ahead 3
line=$("$wine" "$win/orvale.exe" time "ntp://127.0.0.1:$port" --timeout 5 | tr -d '\r')
[[ $line =~ \((2\.9[0-9]{2}|3\.0[0-9]{2})\)\ delay\ [0-9.]+\ stratum\ 2$ ]] ||
  fail "orvale.exe time ntp://127.0.0.1:$port: '$line', not 3 s ahead"
echo "windows: orvale.exe time ntp://127.0.0.1:$port: $line"

# A refused connection is a failure with the socket library's reason.
start_server
kill "${servers[-1]}"
wait "${servers[-1]}" 2>/dev/null || true
if err=$("$wine" "$win/orvale.exe" time 127.0.0.1 --port "$port" --timeout 5 2>&1 >/dev/null); then
  fail "orvale.exe time against a closed port succeeded"
fi
[[ $(echo "$err" | tr -d '\r') == *"(10061)"* ]] || fail "orvale.exe time against a closed port: '$err'"
echo "windows: orvale.exe time against a closed port: $(echo "$err" | tr -d '\r')"

# nts://: refused with the reason where the build has no OpenSSL, or where
# its libraries are not beside the program.
alone=$scratch/alone
mkdir "$alone"
cp "$win/orvale.exe" "$alone/"
if err=$("$wine" "$alone/orvale.exe" time nts://127.0.0.1:1 --timeout 2 2>&1 >/dev/null); then
  fail "orvale.exe time nts:// without OpenSSL succeeded"
fi
err=$(echo "$err" | tr -d '\r')
if [ -z "$openssl" ]; then
  [ "$err" = "orvale: nts:// needs OpenSSL, which this build of Orvale does not have yet" ] ||
    fail "orvale.exe time nts:// in a build without OpenSSL: '$err'"
else
  [[ $err == "orvale: nts:// needs OpenSSL 3, which cannot be loaded ("*"libcrypto-3-x64.dll: "*")" ]] ||
    fail "orvale.exe time nts:// without the libraries beside it: '$err'"
fi
echo "windows: orvale.exe time nts:// without OpenSSL: $err"
[ -n "$openssl" ] || exit 0

# Authenticated against Debian's chronyd (on Linux, the Linux tests' peer):
# first with a key exchange, then with the cookie it gave, kept in the
# settings place (Windows has no runtime directory). chronyd's clock is this
# machine's: the offset lies within the round trip.
if [ "$(id -u)" -ne 0 ] || ! command -v chronyd >/dev/null; then
  echo "windows: nts:// against chronyd skipped: it needs root and chronyd"
  exit 0
fi
# shellcheck source=bench/common.sh
source bench/common.sh
mkdir -m 700 "$scratch/chrony" "$scratch/place"
start_chrony_nts "$scratch/chrony" || fail "chronyd's NTS server did not start"
servers+=("$chrony")
# Ready once it answers the Linux build.
mkdir -m 700 "$scratch/probe"
for _ in $(seq 50); do
  "$linux/orvale" time "nts://127.0.0.1:$nts_port" --ca-file "$scratch/chrony/cert.pem" --config-dir "$scratch/probe" \
    --timeout 0.5 >/dev/null 2>&1 && break
  sleep 0.1
done
ca=$(winepath -w "$scratch/chrony/cert.pem" 2>/dev/null)
place=$(winepath -w "$scratch/place" 2>/dev/null)
for run in "a key exchange" "the kept cookie"; do
  line=$("$wine" "$win/orvale.exe" time "nts://127.0.0.1:$nts_port" --ca-file "$ca" --config-dir "$place" --timeout 5 |
    tr -d '\r') || fail "orvale.exe time nts://127.0.0.1:$nts_port with $run failed"
  [[ $line =~ \((-?[0-9]+\.[0-9]{3})\)\ delay\ ([0-9]+\.[0-9]{3})\ stratum\ 8\ authenticated$ ]] ||
    fail "orvale.exe time nts://127.0.0.1:$nts_port with $run: '$line'"
  python3 -c "import sys; o, d = map(float, sys.argv[1:]); sys.exit(abs(o) > d / 2 + 0.002)" \
    "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" || fail "orvale.exe time nts://: '$line': the offset is beyond the round trip"
  echo "windows: orvale.exe time nts://127.0.0.1:$nts_port --ca-file ... with $run: $line"
  [ -s "$scratch/place/NtsCookies.txt" ] || fail "no cookies kept after $run"
done
