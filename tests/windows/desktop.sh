#!/usr/bin/env bash
# The Windows program as a user meets it, under Wine on a desktop of its own:
# Xvfb with openbox and the trayer tray, a fresh Wine prefix, the installer
# run silently, Orvale started from where it installed itself, driven
# through real X input (xdotool; Qt ignores sent events): the tray icon and
# its menu, Get Time against a loopback Time Protocol server and an SNTP
# one, the clock window, Moon information, the Lunar calendar, the close
# from the tray menu and the files it wrote, then the uninstaller.
#
#   tests/windows/desktop.sh WINDOWS_BUILD [--update-screenshots]
#
# WINDOWS_BUILD holds Orvale-2.0-win64-setup.exe (tests/windows/run.sh makes
# it). Screenshots go to WINDOWS_BUILD/desktop/; --update-screenshots copies
# the README's crops into docs/screenshots/windows-*.png. The program runs
# with ORVALE_CLOCK=readonly: under Wine its clock would be this machine's.
set -euo pipefail

BUILD=
UPDATE_SCREENSHOTS=0
for arg in "$@"; do
  case $arg in
    --update-screenshots) UPDATE_SCREENSHOTS=1 ;;
    -*) echo "usage: tests/windows/desktop.sh WINDOWS_BUILD [--update-screenshots]" >&2; exit 2 ;;
    *) BUILD=$arg ;;
  esac
done
[ -n "$BUILD" ] || { echo "usage: tests/windows/desktop.sh WINDOWS_BUILD [--update-screenshots]" >&2; exit 2; }
BUILD=$(cd "$BUILD" && pwd)
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
SETUP=$BUILD/Orvale-2.0-win64-setup.exe
[ -f "$SETUP" ] || { echo "desktop: no $SETUP (tests/windows/run.sh makes it)" >&2; exit 1; }
wine=$(command -v wine64 || command -v wine)
if [ "$(id -u)" -ne 0 ]; then
  echo "desktop: skipped: needs root (a Time Protocol server on port 37)"
  exit 0
fi

for tool in Xvfb openbox trayer xdotool import convert xwininfo xprop xdpyinfo python3 wineserver; do
  command -v "$tool" >/dev/null || { echo "desktop: $tool is missing (./dev installs it)" >&2; exit 1; }
done

OUT=$BUILD/desktop
WORK=$(mktemp -d /tmp/orvale-windows.XXXXXX)
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export ORVALE_CLOCK=readonly
STEP=setup
SHOT=0
PIDS=()
ORVALE_PID=
START_SECONDS=$SECONDS

say() { echo "desktop: [$((SECONDS - START_SECONDS)) s] $*"; }

cleanup() {
  local pid
  [ -n "$ORVALE_PID" ] && kill -KILL "$ORVALE_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  cp "$WORK"/*.log "$OUT"/ 2>/dev/null || true
  [ -n "${DESKTOP_KEEP:-}" ] && echo "desktop: kept $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "desktop: FAILED at step '$STEP': $*" >&2
  if [ -n "${DISPLAY:-}" ]; then shot "failed" 2>/dev/null || true; fi
  for log in "$WORK"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

step() {
  STEP=$1
  say "$STEP"
}

# wait_for SECONDS WHAT COMMAND...: polls COMMAND every 0.1 s.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "no $what within ${seconds} s"
    sleep 0.1
  done
}

shot() {
  SHOT=$((SHOT + 1))
  LAST_SHOT=$(printf '%s/%02d-%s.png' "$OUT" "$SHOT" "$1")
  import -display "$DISPLAY" -window root "$LAST_SHOT"
}

# geometry WINDOW: "x y width height" on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# crop NAME WINDOW: the window with its frame, out of the last screenshot.
crop() {
  local name=$1 id=$2 x y w h left=0 right=0 top=0 bottom=0 extents
  read -r x y w h < <(geometry "$id")
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
  convert "$LAST_SHOT" -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage \
    "$OUT/$name.png"
}

# Wine names the X windows of a program after its file.
is_orvale() { [[ $(xprop -id "$1" WM_CLASS 2>/dev/null) == *'"orvale.exe"'* ]]; }
# window TITLE_REGEX: the first mapped window of the program with that title.
window() {
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    is_orvale "$id" && { echo "$id"; return 0; }
  done
}
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }
override_redirect() { [[ $(xwininfo -id "$1" 2>/dev/null) == *"Override Redirect State: yes"* ]]; }

# The program's pop-up menu: a mapped override-redirect window of the
# program, taller than the tray icon.
menu_window() {
  local id
  for id in $(xdotool search --onlyvisible --class orvale.exe 2>/dev/null); do
    if override_redirect "$id" && (($(geometry "$id" | cut -d' ' -f4) > 100)); then
      echo "$id"
      return 0
    fi
  done
  return 1
}
has_menu() { [ -n "$(menu_window)" ]; }
no_menu() { ! has_menu; }

# The icon embedded in the tray host's panel: Wine's own tray (its
# explorer.exe) docks the icons of every Windows program there; the
# program's is the newest.
tray_icon() {
  local tree
  tree=$(xwininfo -root -tree)
  awk '
    /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
    inside { match($0, /^ */); if (RLENGTH <= depth) inside = 0; else if (/\("(orvale|explorer)\.exe" /) last = $1 }
    END { if (last) print last }' <<<"$tree"
}
has_tray_icon() { [ -n "$(tray_icon)" ]; }

# tray_menu: right click on the tray icon until its menu is up. Under Wine
# the menu now and then closes as it opens, the focus being on its way
# elsewhere: a user clicks again, and so does this, three times at most.
tray_menu() {
  local x y w h try deadline
  read -r x y w h < <(geometry "$(tray_icon)")
  for try in 1 2 3; do
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
    deadline=$((SECONDS + 5))
    while ((SECONDS < deadline)); do
      has_menu && { sleep 0.3; has_menu && return 0; }
      sleep 0.1
    done
    say "no menu after right click $try"
  done
  fail "no menu after three right clicks on the tray icon"
}

activate() {
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$1" ||
    fail "could not focus window $1"
}

running() { kill -0 "$ORVALE_PID" 2>/dev/null; }
stopped() { ! running; }

# A Windows path as a path of this machine, links resolved (the drive's
# own link would put a "c:" into it).
unix_path() { readlink -m "$(winepath -u "$1" 2>/dev/null | tr -d '\r')"; }

# Sections and keys of an INI file in their order ("[Section]" and "Key"
# lines), and whether every line ends in CR LF.
ini_keys() { tr -d '\r' <"$1" | sed -n 's/^\(\[[^]]*\]\)$/\1/p; s/^\([^=[]*\)=.*/\1/p'; }
all_crlf() { python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(not d or d.count(b"\n") != d.count(b"\r\n"))' "$1"; }

mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/*.log

step "X server and tray"
unset XAUTHORITY
# A display number of its own, past the ones the Linux desktop run takes.
DISPLAY=
for n in $(seq 150 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
  xvfb=$!
  deadline=$((SECONDS + 10))
  while kill -0 "$xvfb" 2>/dev/null && ((SECONDS < deadline)); do
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then
      DISPLAY=:$n
      break
    fi
    sleep 0.1
  done
  [ -n "$DISPLAY" ] && { PIDS+=("$xvfb"); break; }
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
done
[ -n "$DISPLAY" ] || fail "no X server could be started"
export DISPLAY
display -window root -size 8x8 xc:'#3d4f6b' >"$WORK/background.log" 2>&1 || true
trayer --edge bottom --align right --widthtype request --height 28 --SetDockType true \
  --transparent false >"$WORK/trayer.log" 2>&1 &
PIDS+=($!)
tray_panel() { [[ $(xwininfo -root -tree 2>/dev/null) == *'("panel" "trayer")'* ]]; }
wait_for 10 "tray panel" tray_panel

step "a fresh Wine prefix"
# Made without the display, so that Wine's first start shows nothing.
DISPLAY= wineboot -i >"$WORK/wineboot.log" 2>&1 || fail "wineboot failed"
wineserver -w
wineserver -p 2>/dev/null || true  # one may run already
WINEDEBUG=${DESKTOP_WINEDEBUG:-$WINEDEBUG} "$wine" wineboot </dev/null >"$WORK/explorer.log" 2>&1 || true

step "the installer, silently"
DISPLAY= "$wine" "$SETUP" /S >"$WORK/setup.log" 2>&1 || fail "the installer failed"
programs=$("$wine" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')\\Programs\\Orvale
INSTALL=$(unix_path "$programs")
[ -f "$INSTALL/orvale.exe" ] || fail "nothing installed in $programs"
start_menu=$(unix_path "$("$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
[ -f "$start_menu/Orvale.lnk" ] || fail "no Start menu entry in $start_menu"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvale'
"$wine" reg query "$uninstall_key" /v UninstallString >"$WORK/reg.log" 2>&1 || fail "no entry under $uninstall_key"
say "installed in $programs, with its Start menu entry and its uninstall entry"
find "$INSTALL" -type f | sed "s|^$INSTALL/||" | sort >"$WORK/installed.lst"

step "loopback time servers"
# Port 37 on a loopback address of this run's own, so that it is free.
TIME_ADDRESS=127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))
python3 "$SOURCE/bench/time_server.py" --address "$TIME_ADDRESS" --port 37 --ahead 3 >"$WORK/time.port" \
  2>"$WORK/time-server.log" &
PIDS+=($!)
wait_for 5 "Time Protocol server on $TIME_ADDRESS:37" grep -qx 37 "$WORK/time.port"
python3 "$SOURCE/bench/time_server.py" --sntp --ahead 3 >"$WORK/sntp.port" 2>"$WORK/sntp-server.log" &
PIDS+=($!)
wait_for 5 "SNTP server" grep -qx '[0-9][0-9]*' "$WORK/sntp.port"
SNTP_PORT=$(cat "$WORK/sntp.port")
# The settings place is the program's folder (the user's own). The first
# server selected and kept; the list as Windows writes it.
printf '[ Loopback time ]- %s\r\n[ Loopback SNTP ]- ntp://127.0.0.1:%s\r\n' "$TIME_ADDRESS" "$SNTP_PORT" \
  >"$INSTALL/ServersList.INI"
printf '[Host]\r\nS=1\r\n[Edit1]\r\nText=0\r\n' >"$INSTALL/OV_INI.ini"
cp "$INSTALL/ServersList.INI" "$WORK/ServersList.before"

# The icon is drawn: the moon's shades in its slot, not the panel alone.
icon_drawn() {
  local x y w h colours
  read -r x y w h < <(geometry "$(tray_icon)")
  import -window root "$WORK/now.png"
  colours=$(convert "$WORK/now.png" -crop "${w}x${h}+${x}+${y}" +repage -format %k info:)
  ((colours > 4))
}
wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }

step "Orvale from where it installed itself"
# Now and then Wine leaves the icon it docks dead in the tray: not drawn,
# deaf to clicks (its trace shows it painted and clicked all the same). A
# user would start the program again, and so does this, three times at
# most.
for try in 1 2 3; do
  # By its Windows path, as the Start menu entry starts it.
  "$wine" "$programs\\orvale.exe" >>"$WORK/orvale.log" 2>&1 &
  ORVALE_PID=$!
  wait_for 60 "main window" has_window '^Orvale 2.0$'
  wait_for 30 "tray icon in trayer" has_tray_icon
  if [ -z "${wm_started:-}" ]; then
    # The window manager comes once the icon is docked: Wine maps a tray
    # icon's window before the tray takes it in, and a window manager that
    # frames it meanwhile leaves it dead. One started afterwards takes over
    # the program's windows as they are.
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 "window manager" wm_running
    wm_started=1
  fi
  deadline=$((SECONDS + 15))
  until icon_drawn || ((SECONDS >= deadline)); do sleep 0.5; done
  icon_drawn && break
  ((try < 3)) || fail "three starts, and each time Wine left the tray icon dead"
  say "the tray icon is docked, but Wine left it dead: the program once more"
  kill -KILL "$ORVALE_PID" 2>/dev/null || true
  wait "$ORVALE_PID" 2>/dev/null || true
  ORVALE_PID=
done
sleep 1
shot "started"
main=$(window '^Orvale 2.0$')
read -r tx ty tw th < <(geometry "$(tray_icon)")
convert "$LAST_SHOT" -crop "$((tw + 80))x$((th + 8))+$((tx - 40))+$((ty - 4))" +repage "$OUT/windows-tray.png"

step "the tray menu by a right click"
tray_menu
sleep 0.5
shot "tray-menu"
crop windows-menu "$(menu_window)"
xdotool key Escape
wait_for 5 "menu to close" no_menu

step "Get Time from the Time Protocol server"
activate "$main"
xdotool key alt+g
label_shows() {
  import -window root "$WORK/now.png"
  LAST_SHOT=$WORK/now.png
  # The label's place, below the server box: dark text on the light panel.
  local x y w h
  read -r x y w h < <(geometry "$main")
  [ "$(convert "$LAST_SHOT" -crop "180x14+$((x + 14))+$((y + 48))" +repage -colorspace gray -threshold 50% \
    -format '%[fx:mean]' info:)" != 1 ]
}
wait_for 15 "time in the host panel" label_shows
no_window '^Orvale$' || fail "a message box came up: the time could not be fetched from $TIME_ADDRESS"
sleep 0.5
shot "get-time"
crop windows-main-window "$main"
grep -q . "$WORK/time-server.log" 2>/dev/null || true

step "Get Time from the SNTP server"
activate "$main"
# The server box has the focus: the next entry, then Get Time again.
xdotool key Down
sleep 0.5
xdotool key alt+g
wait_for 15 "an SNTP request at the server" grep -q "sntp request" "$WORK/sntp-server.log"
sleep 1
no_window '^Orvale$' || fail "a message box came up: the time could not be fetched from the SNTP server"
shot "get-time-sntp"
crop windows-main-window-sntp "$main"

step "the floating clock"
activate "$main"
xdotool key alt+c
# The clock window: of the program's, the small one without a title bar
# (Wine maps it as a window the window manager does not frame).
clock_window() {
  local id w h
  for id in $(xdotool search --onlyvisible --class orvale.exe 2>/dev/null); do
    [ "$id" = "$(window '^Orvale 2.0$')" ] && continue
    read -r _ _ w h < <(geometry "$id")
    ((w > 100 && w < 300 && h > 20 && h < 100)) && { echo "$id"; return 0; }
  done
  return 1
}
wait_for 10 "clock window" clock_window
sleep 1.5
shot "clock"
crop windows-clock "$(clock_window)"
activate "$(clock_window)"
xdotool key alt+c
wait_for 10 "main window back" has_window '^Orvale 2.0$'
main=$(window '^Orvale 2.0$')

step "Moon information"
activate "$main"
xdotool key alt+i
wait_for 15 "Moon information" has_window '^Moon information$'
sleep 1.5
shot "moon"
crop windows-moon-information "$(window '^Moon information$')"

step "the Lunar calendar"
activate "$main"
xdotool key alt+l
wait_for 15 "Lunar calendar" has_window 'calendar'
sleep 2
shot "calendar"
crop windows-lunar-calendar "$(window 'calendar')"

step "Close from the tray menu"
tray_menu
# From the bottom: A&bout, &Help, Cl&ose.
xdotool key Up Up Up Return
wait_for 20 "end of the program after Close" stopped
rc=0
wait "$ORVALE_PID" || rc=$?
ORVALE_PID=
((rc == 0)) || fail "the program ended with status $rc after Close"

step "the files the close wrote"
for file in OV_INI.ini ServersList.INI; do
  [ -f "$INSTALL/$file" ] || fail "no $file in the settings place"
  all_crlf "$INSTALL/$file" || fail "$file has lines that do not end in CR LF"
done
cmp -s "$INSTALL/ServersList.INI" "$WORK/ServersList.before" || fail "the unchanged server list was rewritten"
# The same keys in the same order as the Linux program writes from the same
# start (the table both read and write).
linux_dir=$WORK/linux
mkdir -p "$linux_dir"
tr -d '\r' <"$WORK/ServersList.before" >"$linux_dir/ServersList.INI"
printf '[Host]\nS=1\n[Edit1]\nText=0\n' >"$linux_dir/OV_INI.ini"
if [ -x "${ORVALE_LINUX_BUILD:-}/orvale" ]; then
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$WORK "$ORVALE_LINUX_BUILD/orvale" --config-dir "$linux_dir" \
    >"$WORK/linux.log" 2>&1 &
  linux_pid=$!
  sleep 3
  kill -TERM "$linux_pid"
  wait "$linux_pid" || fail "the Linux program ended badly (see linux.log)"
  diff <(ini_keys "$linux_dir/OV_INI.ini") <(ini_keys "$INSTALL/OV_INI.ini") >"$WORK/keys.diff" ||
    fail "OV_INI.ini's keys differ from the Linux program's: $(cat "$WORK/keys.diff")"
  say "OV_INI.ini: CR LF, the $(ini_keys "$INSTALL/OV_INI.ini" | wc -l) sections and keys of the Linux program in its order"
else
  say "OV_INI.ini: CR LF (no Linux build named in ORVALE_LINUX_BUILD to compare its keys with)"
fi

step "the uninstaller, silently"
# _?= keeps it in its folder, so the call waits for its end.
timeout 60 "$wine" "$programs\\Uninstall.exe" /S "_?=$programs" >"$WORK/uninstall.log" 2>&1 ||
  { sleep 1; shot uninstall; fail "the uninstaller failed or did not end"; }
rm -f "$INSTALL/Uninstall.exe"
left=$(while read -r file; do if [ -e "$INSTALL/$file" ]; then echo "$file"; fi; done <"$WORK/installed.lst")
[ -z "$left" ] || fail "the uninstaller left program files: $left"
[ ! -e "$start_menu/Orvale.lnk" ] || fail "the uninstaller left the Start menu entry"
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstaller left $uninstall_key"; fi
for file in OV_INI.ini ServersList.INI; do
  [ -f "$INSTALL/$file" ] || fail "the uninstaller took the user's $file"
done
say "uninstalled: no program file left, the settings kept ($(ls "$INSTALL" | tr '\n' ' '))"

if ((UPDATE_SCREENSHOTS)); then
  for png in "$OUT"/windows-*.png; do cp "$png" "$SOURCE/docs/screenshots/"; done
  say "screenshots copied to docs/screenshots/"
fi
say "passed in $((SECONDS - START_SECONDS)) s"
