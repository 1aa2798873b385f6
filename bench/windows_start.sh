#!/usr/bin/env bash
# The Windows tray program's start under Wine, to its first shown window,
# beside the yardsticks: the empty Qt tray program (empty_tray.cc) and the
# same with a line of text (text_tray.cc), built the same way, with the same
# Qt for Windows and its libraries beside them. The three are started by
# turns, so the machine's load falls on all alike; medians of the starts,
# and the fastest and slowest (Wine's starts spread widely). Runs under its own X server (xvfb-run) and Wine
# prefix; the Wine server and its desktop run throughout, as on a desktop
# where they are up already.
#
#   bench/windows_start.sh [WINDOWS_BUILD]     (default build-win; built with
#                                               its windows, ORVALE_GUI=ON)
#   STARTS=15 bench/windows_start.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${1:-build-win}")
starts=${STARTS:-9}
[ -f "$build/orvale.com" ] || { echo "$build has no Windows program with its windows (ORVALE_GUI=ON)" >&2; exit 1; }
qt=$(sed -n 's/^ORVALE_QT_WINDOWS:PATH=//p' "$build/CMakeCache.txt")
[ -d "$qt" ] || { echo "no Qt for Windows named in $build/CMakeCache.txt" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
wine=$(command -v wine64 || command -v wine)
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" ORVALE_CLOCK=readonly
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
DISPLAY= wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p 2>/dev/null || true
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

# The yardsticks beside the program's own libraries, plugins and qt.conf.
mkdir -p "$work/yardsticks"
for file in "$build"/*.dll "$build/qt.conf" "$build/plugins"; do ln -s "$file" "$work/yardsticks/"; done
for yardstick in empty_tray text_tray; do
  x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -mwindows "bench/$yardstick.cc" -o "$work/yardsticks/$yardstick.exe" \
    -isystem "$qt/include" -isystem "$qt/include/QtCore" -isystem "$qt/include/QtGui" \
    -isystem "$qt/include/QtWidgets" -isystem "$qt/mkspecs/win32-g++" -L"$qt/lib" -lQt6Widgets -lQt6Gui -lQt6Core
done

now_ms() { date +%s%3N; }

# One start, to the window with the title; prints its milliseconds.
one_start() {
  local title=$1 t0 pid
  shift
  rm -rf "$work/config"
  mkdir -p "$work/config"
  t0=$(now_ms)
  "$wine" "$@" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "program ended before its window showed: $*" >&2; return 1; }
  done
  echo $(($(now_ms) - t0))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
spread() { sort -n | awk '{a[NR]=$1} END {print a[1] " to " a[NR]}'; }

config=$(winepath -w "$work/config" 2>/dev/null | tr -d '\r')
for ((i = 0; i < starts; i++)); do
  one_start "Orvale 2.0" "$build/orvale.exe" --config-dir "$config" >>"$work/orvale.ms"
  one_start "Empty tray program" "$work/yardsticks/empty_tray.exe" >>"$work/empty.ms"
  one_start "Text tray program" "$work/yardsticks/text_tray.exe" >>"$work/text.ms"
done
orvale=$(median <"$work/orvale.ms")
empty=$(median <"$work/empty.ms")
text=$(median <"$work/text.ms")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf '%-32s %8s   %s\n' "" "start ms" "fastest to slowest (medians of $starts interleaved starts under Wine)"
printf '%-32s %8s   %s\n' "orvale.exe" "$orvale" "$(spread <"$work/orvale.ms")" \
  "empty Qt tray program" "$empty" "$(spread <"$work/empty.ms")" \
  "the same with text" "$text" "$(spread <"$work/text.ms")"
printf '%-32s %8s\n' "orvale.exe / empty" "$(ratio "$orvale" "$empty")" "orvale.exe / with text" "$(ratio "$orvale" "$text")"
