#!/usr/bin/env bash
# The Windows cross build under Wine: the core tests, then orvale.exe's moon
# and more lines against the Linux build's, and its time against loopback
# servers of both protocols.
#   tests/windows/run.sh LINUX_BUILD [WINDOWS_BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
linux=${1:?usage: tests/windows/run.sh LINUX_BUILD [WINDOWS_BUILD]}
win=${2:-build-win}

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
# Without a display Wine makes no window at all, not even a hidden one;
# its null driver makes them, showing nothing.
if ! grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
fi
# Wine's own background services start with the first program and keep its
# standard output open for as long as the server runs: started from a test,
# the test's pipe would never close and the test would hang after its last
# line. Started here, they hold nothing of anybody's.
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DORVALE_GUI=OFF \
  -DORVALE_BENCH=OFF -DORVALE_WERROR=ON >/dev/null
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
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done; wineserver -k 2>/dev/null || true' EXIT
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
