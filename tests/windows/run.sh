#!/usr/bin/env bash
# The Windows program under Wine: the cross build with its windows (on the
# Qt for Windows that ./dev qt-windows builds, named by ORVALE_QT_WINDOWS;
# without it the command line alone) and nts:// (on the OpenSSL for Windows
# that ./dev openssl-windows builds, named by ORVALE_OPENSSL_WINDOWS;
# without it nts:// must be refused saying why), its tests, orvale.com's
# moon and more lines against the Linux build's, its time against loopback
# servers of the three protocols (chronyd's NTS server for nts://), the
# installer and the zip, then the installed program on a desktop
# (tests/windows/desktop.sh).
#   [ORVALE_QT_WINDOWS=PREFIX] [ORVALE_OPENSSL_WINDOWS=PREFIX] tests/windows/run.sh LINUX_BUILD [WINDOWS_BUILD]
#
# Under Wine a Windows program's clock is this machine's own: every program
# here runs with ORVALE_CLOCK=readonly, as root without the right to set
# the clock at all, and the stage fails if this machine's clock moved.
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$0")/../.."
linux=${1:?usage: tests/windows/run.sh LINUX_BUILD [WINDOWS_BUILD]}
win=${2:-build-win}
jobs=${JOBS:-${ORVALE_JOBS:-$(nproc 2>/dev/null || echo 2)}}

wine=$(command -v wine64 || command -v wine || true)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ -z "$wine" ]; then
  echo "windows: skipped: MinGW-w64 (g++-mingw-w64-x86-64-posix) or Wine (wine64) is not installed"
  exit 0
fi

# Root may set this machine's clock, and so may any Windows program it runs
# under Wine: the stage runs without that right (dropped from the bounding
# set, so no program started from here can have it).
if [ "$(id -u)" -eq 0 ] && [ -z "${ORVALE_NO_CLOCK_RIGHT:-}" ] && command -v setpriv >/dev/null; then
  export ORVALE_NO_CLOCK_RIGHT=1
  exec setpriv --bounding-set=-sys_time -- "$self" "$@"
fi
export ORVALE_CLOCK=readonly
# This machine's clock against the time since boot: a step between two
# readings shows as a change of their difference.
clock_against_boot() {
  python3 -c 'import time; print(time.clock_gettime(time.CLOCK_REALTIME) - time.clock_gettime(time.CLOCK_BOOTTIME))'
}
clock_at_start=$(clock_against_boot)

fail() {
  echo "windows: $*" >&2
  exit 1
}

check_clock() {
  python3 -c "import sys; sys.exit(abs($(clock_against_boot) - $clock_at_start) > 1.0)" ||
    fail "this machine's clock was stepped during the Windows stage"
}

gui_options=(-DORVALE_GUI=OFF)
if [ -n "${ORVALE_QT_WINDOWS:-}" ]; then
  gui_options=(-DORVALE_GUI=ON "-DORVALE_QT_WINDOWS=$ORVALE_QT_WINDOWS")
else
  echo "windows: the command line only: no Qt for Windows was named (ORVALE_QT_WINDOWS; ./dev qt-windows builds one)"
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
wineserver -p 2>/dev/null || true  # one may run already
servers=()
scratch=$(mktemp -d)
chmod 700 "$scratch"
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done; wineserver -k 2>/dev/null || true
  rm -rf "$scratch"' EXIT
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

openssl=${ORVALE_OPENSSL_WINDOWS:-}
[ -n "$openssl" ] ||
  echo "windows: without nts://: no OpenSSL for Windows was named (ORVALE_OPENSSL_WINDOWS; ./dev openssl-windows builds one)"
cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake "${gui_options[@]}" \
  -DORVALE_BENCH=OFF -DORVALE_WERROR=ON "-DOPENSSL_ROOT_DIR=$openssl" >/dev/null
cmake --build "$win" -j "$jobs"
# Wine now and then loses a program at its start or its exit (no output, or
# a hang after the test's last line): a test counts as failed when it fails
# twice.
ctest --test-dir "$win" --output-on-failure -j "$jobs" --repeat until-pass:2
check_clock

# The command line: orvale.com beside the windowed orvale.exe, or the one
# program of a build without windows.
cli=$win/orvale.exe
[ -f "$win/orvale.com" ] && cli=$win/orvale.com

# The same lines as the Linux build, in the same zone (Wine takes TZ as the
# system's zone); Windows ends its lines with CR LF.
export TZ=UTC
for command in "moon --at 2024-01-01T00:00:00Z" "more --at 2024-01-01T00:00:00Z --lat 0 --lon 0"; do
  # shellcheck disable=SC2086
  expected=$("$linux/orvale" $command)
  # shellcheck disable=SC2086
  got=$("$wine" "$cli" $command | tr -d '\r')
  [ "$got" = "$expected" ] || fail "$(basename "$cli") $command differs from the Linux build:
$(diff <(echo "$expected") <(echo "$got"))"
  echo "windows: $(basename "$cli") $command: the $(echo "$got" | wc -l) lines of the Linux build"
done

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
line=$("$wine" "$cli" time 127.0.0.1 --port "$port" --timeout 5 | tr -d '\r')
[[ $line =~ \((2|3|4)\)$ ]] || fail "orvale time 127.0.0.1 --port $port: '$line', not 3 s ahead"
echo "windows: orvale time 127.0.0.1 --port $port: $line"

start_server --sntp --ahead 3
line=$("$wine" "$cli" time "ntp://127.0.0.1:$port" --timeout 5 | tr -d '\r')
[[ $line =~ \((2\.9[0-9]{2}|3\.0[0-9]{2})\)\ delay\ [0-9.]+\ stratum\ 2$ ]] ||
  fail "orvale time ntp://127.0.0.1:$port: '$line', not 3 s ahead"
echo "windows: orvale time ntp://127.0.0.1:$port: $line"

if [ -f "$win/orvale.com" ]; then
  # --set fetches and sets in one go; here the read-only clock refuses, and
  # says so, after the line of the get.
  if err=$("$wine" "$cli" time "ntp://127.0.0.1:$port" --timeout 5 --set 2>&1 >/dev/null); then
    fail "orvale time --set with ORVALE_CLOCK=readonly succeeded"
  fi
  [[ $(echo "$err" | tr -d '\r') == *"switched off (ORVALE_CLOCK=readonly)"* ]] ||
    fail "orvale time --set with ORVALE_CLOCK=readonly: '$err'"
  echo "windows: orvale time --set with ORVALE_CLOCK=readonly: $(echo "$err" | tr -d '\r')"
fi

# A refused connection is a failure with the socket library's reason.
start_server
kill "${servers[-1]}"
wait "${servers[-1]}" 2>/dev/null || true
if err=$("$wine" "$cli" time 127.0.0.1 --port "$port" --timeout 5 2>&1 >/dev/null); then
  fail "orvale time against a closed port succeeded"
fi
[[ $(echo "$err" | tr -d '\r') == *"(10061)"* ]] || fail "orvale time against a closed port: '$err'"
echo "windows: orvale time against a closed port: $(echo "$err" | tr -d '\r')"

# orvale time nts:// against chronyd's NTS server (bench/common.sh starts it).
nts_against_chronyd() {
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
    line=$("$wine" "$cli" time "nts://127.0.0.1:$nts_port" --ca-file "$ca" --config-dir "$place" --timeout 5 |
      tr -d '\r') || fail "orvale time nts://127.0.0.1:$nts_port with $run failed"
    [[ $line =~ \((-?[0-9]+\.[0-9]{3})\)\ delay\ ([0-9]+\.[0-9]{3})\ stratum\ 8\ authenticated$ ]] ||
      fail "orvale time nts://127.0.0.1:$nts_port with $run: '$line'"
    python3 -c "import sys; o, d = map(float, sys.argv[1:]); sys.exit(abs(o) > d / 2 + 0.002)" \
      "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" || fail "orvale time nts://: '$line': the offset is beyond the round trip"
    echo "windows: orvale time nts://127.0.0.1:$nts_port --ca-file ... with $run: $line"
    [ -s "$scratch/place/NtsCookies.txt" ] || fail "no cookies kept after $run"
  done
}

# nts://: refused with the reason where the build has no OpenSSL, or where
# its libraries are not beside the program.
alone=$scratch/alone
mkdir "$alone"
cp "$cli" "$alone/"
if err=$("$wine" "$alone/$(basename "$cli")" time nts://127.0.0.1:1 --timeout 2 2>&1 >/dev/null); then
  fail "orvale time nts:// without OpenSSL succeeded"
fi
err=$(echo "$err" | tr -d '\r')
if [ -z "$openssl" ]; then
  [ "$err" = "orvale: nts:// needs OpenSSL, which this build of Orvale does not have yet" ] ||
    fail "orvale time nts:// in a build without OpenSSL: '$err'"
else
  [[ $err == "orvale: nts:// needs OpenSSL 3, which cannot be loaded ("*"libcrypto-3-x64.dll: "*")" ]] ||
    fail "orvale time nts:// without the libraries beside it: '$err'"
fi
echo "windows: orvale time nts:// without OpenSSL: $err"

# Authenticated against Debian's chronyd (on Linux, the Linux tests' peer):
# first with a key exchange, then with the cookie it gave, kept in the
# settings place (Windows has no runtime directory). chronyd's clock is this
# machine's: the offset lies within the round trip.
if [ -z "$openssl" ]; then
  :
elif [ "$(id -u)" -ne 0 ] || ! command -v chronyd >/dev/null; then
  echo "windows: nts:// against chronyd skipped: it needs root and chronyd"
else
  nts_against_chronyd
fi
check_clock

if [ ! -f "$win/orvale.com" ]; then
  echo "windows: the installer, the zip and the desktop run skipped: the build has no windows"
  exit 0
fi
# The installer and the portable zip of the same tree.
if ! command -v makensis >/dev/null; then
  echo "windows: the installer and the desktop run skipped: makensis (Debian's nsis) is not installed"
  exit 0
fi
(cd "$win" && cpack -G "NSIS;ZIP" >cpack.log 2>&1) || {
  tail -n 30 "$win/cpack.log" >&2
  fail "cpack could not make the installer and the zip"
}
for package in Orvale-2.0-win64-setup.exe Orvale-2.0-win64.zip; do
  [ -s "$win/$package" ] || fail "cpack made no $package"
done
echo "windows: $win/Orvale-2.0-win64-setup.exe ($(du -h "$win/Orvale-2.0-win64-setup.exe" | cut -f1)), $win/Orvale-2.0-win64.zip"
# The zip holds what the installer installs, at its top. (Its listing read
# whole first: a grep that stops at the first match would break the pipe.)
zipped=$(unzip -Z1 "$win/Orvale-2.0-win64.zip")
for file in orvale.exe orvale.com orvale_tray.dll Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll qt.conf \
  plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll translations/qtbase_de.qm Orvale.html \
  LICENSE.txt licenses/qt/LGPL-3.0-only.txt ${openssl:+libcrypto-3-x64.dll libssl-3-x64.dll licenses/openssl.txt}; do
  grep -qx "$file" <<<"$zipped" || fail "the zip lacks $file"
done

wineserver -k 2>/dev/null || true
ORVALE_LINUX_BUILD=$(readlink -f "$linux") tests/windows/desktop.sh "$win"
check_clock
