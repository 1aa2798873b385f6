#!/usr/bin/env bash
# The installed Orvale as a user meets it, on a desktop of its own: Xvfb with
# openbox and the trayer tray, a time server on 127.0.0.1, the program
# installed into a scratch prefix and started from its desktop entry's Exec
# line as a normal user with fresh settings, driven through real X input
# (xdotool focuses a window, then types or clicks through XTEST; Qt ignores
# sent events).
#
#   tests/e2e/run.sh [BUILD_DIR] [--update-screenshots]
#
# BUILD_DIR (default build) must hold a built tree. A screenshot of every
# step goes to BUILD_DIR/e2e/, with the crops the README shows;
# --update-screenshots copies those crops into docs/screenshots/.
#
# Needs root: the time protocol's port 37 is a privileged port, and the
# program runs as the test user orvale-e2e (added if missing). Without root
# it asks sudo (non-interactively) or is skipped.
set -euo pipefail

BUILD=build
UPDATE_SCREENSHOTS=0
for arg in "$@"; do
  case $arg in
    --update-screenshots) UPDATE_SCREENSHOTS=1 ;;
    -*) echo "usage: tests/e2e/run.sh [BUILD_DIR] [--update-screenshots]" >&2; exit 2 ;;
    *) BUILD=$arg ;;
  esac
done
BUILD=$(cd "$BUILD" && pwd)
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
cd "$SOURCE"

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    exec sudo -n "$SOURCE/tests/e2e/run.sh" "$BUILD" $( ((UPDATE_SCREENSHOTS)) && echo --update-screenshots)
  fi
  echo "e2e: skipped: needs root (a time server on port 37, a test user); run it as root or with sudo"
  exit 0
fi

for tool in Xvfb xauth openbox trayer xdotool import convert compare display xwininfo xprop xdpyinfo setpriv python3; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (./dev installs it)" >&2; exit 1; }
done

USER_NAME=orvale-e2e
OUT=$BUILD/e2e
WORK=$(mktemp -d /tmp/orvale-e2e.XXXXXX)
PREFIX=$WORK/prefix
HOME_DIR=$WORK/home
RUNTIME=$WORK/runtime
CONFIG=$HOME_DIR/config/Orvale
STEP=setup
SHOT=0
PIDS=()
ORVALE_PID=
START_SECONDS=$SECONDS

say() { echo "e2e: $*"; }

cleanup() {
  local pid
  [ -n "$ORVALE_PID" ] && kill -KILL "$ORVALE_PID" 2>/dev/null || true
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "$ORVALE_PID" ] && wait "$ORVALE_PID" 2>/dev/null || true
  cp "$WORK"/*.log "$OUT"/ 2>/dev/null || true
  [ -n "${E2E_KEEP:-}" ] && echo "e2e: kept $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "e2e: FAILED at step '$STEP': $*" >&2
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

# crop NAME WINDOW: the window with its frame, out of the last screenshot.
crop() {
  local name=$1 id=$2 x y w h left=0 right=0 top=0 bottom=0 extents
  read -r x y w h < <(geometry "$id")
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
  convert "$LAST_SHOT" -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage \
    "$OUT/$name.png"
}

# geometry WINDOW: "x y width height" on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# window TITLE_REGEX: the first mapped window of the program with that title.
window() {
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    is_orvale "$id" && { echo "$id"; return 0; }
  done
}
# Tests on captured output, not `| grep -q`: an early exit of grep breaks
# the pipe, which pipefail reports as a failure.
is_orvale() { [[ $(xprop -id "$1" WM_CLASS 2>/dev/null) == *'"orvale"'* ]]; }
override_redirect() { [[ $(xwininfo -id "$1" 2>/dev/null) == *"Override Redirect State: $2"* ]]; }
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }

# The program's pop-up menu: a mapped override-redirect window of the
# program, taller than the tray icon.
menu_window() {
  local id
  for id in $(xdotool search --onlyvisible --class orvale 2>/dev/null); do
    if override_redirect "$id" yes && (($(geometry "$id" | cut -d' ' -f4) > 40)); then
      echo "$id"
      return 0
    fi
  done
  return 1
}
has_menu() { [ -n "$(menu_window)" ]; }
no_menu() { ! has_menu; }

# tray_menu: right click on the tray icon, wait for the menu, then take the
# pointer off the icon so that no tooltip comes up when the menu closes.
tray_menu() {
  local x y w h
  read -r x y w h < <(geometry "$(tray_icon)")
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
  wait_for 5 "menu after the right click on the tray icon" has_menu
  xdotool mousemove 5 5
}

# The program's window embedded in the tray host's panel.
tray_icon() {
  local tree
  tree=$(xwininfo -root -tree)
  awk '
    /\("panel" "trayer"\)/ { match($0, /^ */); depth = RLENGTH; inside = 1; next }
    inside { match($0, /^ */); if (RLENGTH <= depth) inside = 0; else if (/\("orvale" /) { print $1; exit } }' <<<"$tree"
}
has_tray_icon() { [ -n "$(tray_icon)" ]; }

# A window that closed gives the keyboard back to the one used before it a
# moment later, and may take it from a window activated in that moment:
# asked again, the window asked for keeps it.
activate() {
  local try
  for try in 1 2 3; do
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 && return 0
  done
  fail "could not focus window $1"
}

# Fraction (0..1) of the pixels of a region of the last screenshot that are
# brighter than the given level (percent).
bright_fraction() {
  local region=$1 level=$2
  convert "$LAST_SHOT" -crop "$region" +repage -colorspace gray -threshold "$level%" -format '%[fx:mean]' info:
}

running() { kill -0 "$ORVALE_PID" 2>/dev/null; }
stopped() { ! running; }

start_orvale() {
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "$PREFIX/share/applications/orvale.desktop")
  [ "$exec_line" = orvale ] || fail "the desktop entry's Exec is '$exec_line', not 'orvale'"
  # A session as the desktop would give it, nothing inherited from root;
  # no session bus, so Qt takes the XEmbed tray that trayer hosts.
  setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups \
    env -i PATH="$HOME_DIR/bin:$PREFIX/bin:/usr/bin:/bin" HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/config" \
    XDG_RUNTIME_DIR="$RUNTIME" DISPLAY="$DISPLAY" XAUTHORITY="$HOME_DIR/.Xauthority" LANG=C.UTF-8 \
    ORVALE_CLOCK=readonly QT_QPA_PLATFORM=xcb $exec_line >>"$WORK/orvale.log" 2>&1 &
  ORVALE_PID=$!
}

# wait_exit HOW: waits for the program to end by itself and checks it ended well.
wait_exit() {
  wait_for 10 "end of the program after $1" stopped
  local rc=0
  wait "$ORVALE_PID" || rc=$?
  ORVALE_PID=
  ((rc == 0)) || fail "the program ended with status $rc after $1"
}

ini_value() {  # SECTION KEY
  awk -v section="[$1]" -v key="$2" '
    /^\[/ { inside = (tolower($0) == tolower(section)); next }
    inside && tolower(substr($0, 1, length(key) + 1)) == tolower(key "=") { print substr($0, length(key) + 2); exit }' \
    "$CONFIG/OV_INI.ini"
}

expect_ini() {  # SECTION KEY VALUE
  local got
  got=$(ini_value "$1" "$2")
  [ "$got" = "$3" ] || fail "the settings file has [$1] $2=$got, expected $3"
}

# --- the desktop ----------------------------------------------------------
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/*.log

step "install into a scratch prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "cmake --install failed"
chmod 755 "$WORK"
[ -x "$PREFIX/bin/orvale" ] || fail "no bin/orvale installed"
[ -f "$PREFIX/share/orvale/Orvale.html" ] || fail "no help installed"

step "test user $USER_NAME"
if ! id "$USER_NAME" >/dev/null 2>&1; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$USER_NAME" ||
    fail "useradd $USER_NAME failed"
fi
mkdir -p "$HOME_DIR/config" "$RUNTIME" "$CONFIG"
chmod 700 "$RUNTIME"
# What the program asks the desktop to open lands in a file, not a browser.
mkdir -p "$HOME_DIR/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$HOME_DIR/opened.log" >"$HOME_DIR/bin/xdg-open"
chmod 755 "$HOME_DIR/bin/xdg-open"
# The first loopback server selected, the choice kept across starts.
printf '[Host]\nS=1\n[Edit1]\nText=0\n' >"$CONFIG/OV_INI.ini"

step "X server, window manager and tray"
DISPLAY=
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  : >"$HOME_DIR/.Xauthority"
  xauth -q -f "$HOME_DIR/.Xauthority" add ":$n" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
  Xvfb ":$n" -auth "$HOME_DIR/.Xauthority" -screen 0 1024x768x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
  xvfb=$!
  deadline=$((SECONDS + 10))
  while kill -0 "$xvfb" 2>/dev/null && ((SECONDS < deadline)); do
    if XAUTHORITY=$HOME_DIR/.Xauthority xdpyinfo -display ":$n" >/dev/null 2>&1; then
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
export DISPLAY XAUTHORITY=$HOME_DIR/.Xauthority
chown -R "$USER_NAME:" "$HOME_DIR" "$RUNTIME"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
wait_for 10 "window manager" wm_running
# A desktop colour, so that the screenshots show the windows' edges.
display -window root -size 8x8 xc:'#3d4f6b' >"$WORK/background.log" 2>&1 || true
# A 22-pixel panel: the tray moon is drawn at the slot's own size.
trayer --edge bottom --align right --widthtype request --height 22 --SetDockType true \
  --transparent true --alpha 0 --tint 0x2050a0 >"$WORK/trayer.log" 2>&1 &
PIDS+=($!)
tray_panel() { [[ $(xwininfo -root -tree 2>/dev/null) == *'("panel" "trayer")'* ]]; }
wait_for 10 "tray panel" tray_panel

step "time server on 127.0.0.1:37"
python3 "$SOURCE/bench/time_server.py" --port 37 --ahead 3 >"$WORK/server.port" 2>"$WORK/server.log" &
PIDS+=($!)
wait_for 5 "time server on port 37 (is the port taken?)" grep -qx 37 "$WORK/server.port"

# start_sntp NAME AHEAD: an SNTP server on a free port of 127.0.0.1, AHEAD
# seconds ahead, its log in $WORK/NAME.log; its port goes to $WORK/NAME.port.
start_sntp() {
  python3 "$SOURCE/bench/time_server.py" --sntp --ahead "$2" >"$WORK/$1.port" 2>"$WORK/$1.log" &
  PIDS+=($!)
  wait_for 5 "port of the SNTP server $1" grep -qx '[0-9][0-9]*' "$WORK/$1.port"
}

step "SNTP server on 127.0.0.1"
start_sntp sntp 3
SNTP_PORT=$(cat "$WORK/sntp.port")

step "a lying SNTP server on 127.0.0.1, 60 s ahead of the other two"
start_sntp liar 63
LIAR_PORT=$(cat "$WORK/liar.port")
printf '[ Local ]- 127.0.0.1\r\n[ Local SNTP ]- ntp://127.0.0.1:%s\r\n[ Liar ]- ntp://127.0.0.1:%s\r\n' \
  "$SNTP_PORT" "$LIAR_PORT" >"$CONFIG/ServersList.INI"
chown "$USER_NAME:" "$CONFIG/ServersList.INI"

# --- the first run --------------------------------------------------------
step "start from the desktop entry as $USER_NAME"
start_orvale
wait_for 20 "main window 'Orvale 2.0'" has_window '^Orvale 2\.0$'
[ "$(ps -o uid= -p "$ORVALE_PID" | tr -d ' ')" = "$(id -u "$USER_NAME")" ] || fail "the program does not run as $USER_NAME"
MAIN=$(window '^Orvale 2\.0$')

step "tray icon shows the moon"
wait_for 20 "icon of the program in the tray" has_tray_icon
ICON=$(tray_icon)
sleep 0.3  # the icon's first paint after embedding
shot tray
read -r ix iy iw ih < <(geometry "$ICON")
# The icon is the moon's phase: on the panel's blue, its disc is the grey
# pixels, lit or dark, inside the mid-grey rim that rings it, and the share
# of light ones is the illuminated fraction that `orvale moon` prints.
phase=$("$PREFIX/bin/orvale" moon | sed -n 's/^Moon phase: *\([0-9]*\)%.*/\1/p')
[ -n "$phase" ] || fail "orvale moon printed no 'Moon phase:' line"
read -r lit disc < <(convert "$LAST_SHOT" -crop "${iw}x${ih}+${ix}+${iy}" +repage -depth 8 txt:- |
  awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5; if (b - r > 60) next
    if (r >= 106 && r <= 130 && g >= 106 && g <= 130 && b >= 114 && b <= 138) next
    disc++; if ((r + g + b) / 3 >= 200) lit++ }
    END { print lit + 0, disc + 0 }')
((disc >= 100)) || fail "the tray icon shows no moon disc ($disc grey pixels)"
((iw <= 24 && ih <= 24)) || fail "the tray icon is ${iw}x${ih}, not the 22-pixel panel's size"
share=$((100 * lit / disc))
((share >= phase - 20 && share <= phase + 20)) ||
  fail "the tray icon's moon is ${share}% lit, but the moon's phase is ${phase}%"
say "tray icon: a moon disc of $disc pixels, ${share}% lit; phase ${phase}%"

step "right click on the tray icon opens the menu"
tray_menu
shot menu

step "Get time shows the time and an offset"
read -r mx my mw mh < <(geometry "$MAIN")
band="$((mw - 30))x18+$((mx + 15))+$((my + 40))"  # Label2, inside "Server Time-Offset"
before=$(bright_fraction "$band" 50)
xdotool key g
wait_for 5 "menu closing" no_menu
label_changed() {
  import -window root "$WORK/now.png" && LAST_SHOT=$WORK/now.png && [ "$(bright_fraction "$band" 50)" != "$before" ]
}
wait_for 10 "time and offset in the main window" label_changed
no_window '^Orvale$' || fail "a message box appeared: the time could not be fetched from 127.0.0.1:37"
shot get-time
crop main-window "$MAIN"

step "Set time is enabled and refused by the read-only clock"
activate "$MAIN"
xdotool key --clearmodifiers alt+s
wait_for 5 "warning that the clock was not set" has_window '^Orvale$'
shot set-time-refused
xdotool key Return
wait_for 5 "warning closing" no_window '^Orvale$'

step "SNTP: the second server, ntp://127.0.0.1:$SNTP_PORT, picked in the list, then Get time"
activate "$MAIN"
read -r mx my mw mh < <(geometry "$MAIN")
xdotool mousemove $((mx + mw / 2)) $((my + 25)) click 1
# The list's pop-up: a mapped override-redirect window of the program
# other than the tray icon.
list_open() {
  local id
  for id in $(xdotool search --onlyvisible --class orvale 2>/dev/null); do
    ((id != ICON)) && override_redirect "$id" yes && return 0
  done
  return 1
}
wait_for 5 "server list opening" list_open
xdotool key Down Return
xdotool mousemove 5 5
label_empty() {
  import -window root "$WORK/now.png" && LAST_SHOT=$WORK/now.png && [ "$(bright_fraction "$band" 50)" = "$before" ]
}
# Picking another server clears the offset shown.
wait_for 5 "offset cleared after picking the SNTP server" label_empty
activate "$MAIN"
xdotool key --clearmodifiers alt+g
wait_for 10 "time and offset from the SNTP server" label_changed
no_window '^Orvale$' || fail "a message box appeared: the time could not be fetched from ntp://127.0.0.1:$SNTP_PORT"
grep -q "sntp request from 127.0.0.1" "$WORK/sntp.log" || fail "the SNTP server was not asked"
shot sntp-get-time

HISTORY=$CONFIG/OffsetHistory.csv
history_lines() { [ -f "$HISTORY" ] && [ "$(grep -c "$1" "$HISTORY")" -ge "$2" ]; }

step "Compare servers (Alt+P): three loopback servers, the liar outvoted"
activate "$MAIN"
xdotool key --clearmodifiers alt+p
wait_for 5 "Compare servers window" has_window '^Compare servers$'
COMPARE=$(window '^Compare servers$')
# The finished comparison is one check of the history.
wait_for 15 "the comparison's verdict in the history" history_lines ',check,2 of 3 servers,' 1
grep -q "sntp request from 127.0.0.1" "$WORK/liar.log" || fail "the lying server was not asked"
no_window '^Orvale$' || fail "a message box appeared during the comparison"
sleep 0.3  # the verdict's repaint
shot compare
crop compare-servers "$COMPARE"
activate "$COMPARE"
xdotool key --clearmodifiers alt+F4
wait_for 5 "Compare servers window closing" no_window '^Compare servers$'
running || fail "closing the Compare servers window ended the program"

step "two more Gets, then Clock history (Alt+H) draws them"
for n in 1 2; do
  activate "$MAIN"
  xdotool key --clearmodifiers alt+g
  wait_for 10 "Get number $n recorded in the history" history_lines ',get,' $((2 + n))
done
no_window '^Orvale$' || fail "a message box appeared during the Gets"
activate "$MAIN"
xdotool key --clearmodifiers alt+h
wait_for 5 "Clock history window" has_window '^Clock history$'
HISTORY_WINDOW=$(window '^Clock history$')
sleep 0.3
shot history
crop clock-history "$HISTORY_WINDOW"
activate "$HISTORY_WINDOW"
xdotool key --clearmodifiers alt+F4
wait_for 5 "Clock history window closing" no_window '^Clock history$'

step "Help (F1) opens the installed help"
activate "$MAIN"
xdotool key --clearmodifiers F1
opened_help() { grep -q "$PREFIX/share/orvale/Orvale.html" "$HOME_DIR/opened.log"; }
wait_for 5 "request to open $PREFIX/share/orvale/Orvale.html" opened_help

step "MOON information opens"
activate "$MAIN"
xdotool key --clearmodifiers alt+i
wait_for 5 "window 'Moon information'" has_window '^Moon information$'
MOON=$(window '^Moon information$')
sleep 1.2  # a tick with the window shown
shot moon-information
crop moon-information "$MOON"

step "More Data from its Options menu, the place typed with the keyboard only"
activate "$MOON"
xdotool key --clearmodifiers alt+o
wait_for 5 "Options menu of the Moon information window" has_menu
xdotool key m
wait_for 5 "window 'More Data'" has_window '^More Data$'
MORE=$(window '^More Data$')
activate "$MORE"
# The name field has the focus; Tab selects the next field's text, so
# typing replaces it; Up steps the longitude by one.
xdotool type --delay 30 Tromso
xdotool key Tab
xdotool type --delay 30 70
xdotool key Tab
xdotool key minus 1 9
xdotool key Up
sleep 0.3
shot more-data
crop more-data "$MORE"
xdotool key --clearmodifiers alt+F4
wait_for 5 "More Data closing" no_window '^More Data$'
expect_ini Location Name Tromso
expect_ini Location Latitude 70
expect_ini Location Longitude -18

step "Lunar calendar from the menu: a month on with Page Down, a day on with the arrows"
activate "$MAIN"
xdotool key --clearmodifiers alt+l
wait_for 5 "window 'Lunar calendar'" has_window '^Lunar calendar$'
CALENDAR=$(window '^Lunar calendar$')
activate "$CALENDAR"
sleep 0.5
shot lunar-calendar-today
crop lunar-calendar-today "$CALENDAR"
xdotool key Next
sleep 0.5
shot lunar-calendar-next-month
crop lunar-calendar-next-month "$CALENDAR"
xdotool key Right Right Down
sleep 0.5
shot lunar-calendar
crop lunar-calendar "$CALENDAR"
# Each key changed what the window shows.
for pair in "lunar-calendar-today lunar-calendar-next-month" "lunar-calendar-next-month lunar-calendar"; do
  read -r a b <<<"$pair"
  differ=$(compare -metric AE "$OUT/$a.png" "$OUT/$b.png" null: 2>&1 || true)
  [[ "$differ" =~ ^[0-9] && "$differ" != 0 ]] || fail "the calendar looked the same after the keys ($a, $b: $differ)"
done
xdotool key --clearmodifiers alt+F4
wait_for 5 "Lunar calendar hiding" no_window '^Lunar calendar$'
running || fail "closing the lunar calendar ended the program"

step "About shows the digital title and closes with Escape"
activate "$MAIN"
xdotool key --clearmodifiers alt+F1
wait_for 5 "window 'About'" has_window '^About$'
sleep 0.3
shot about
crop about "$(window '^About$')"
xdotool key Escape
wait_for 5 "About closing" no_window '^About$'

step "closing Moon information only hides it"
activate "$MOON"
xdotool key --clearmodifiers alt+F4
wait_for 5 "Moon information hiding" no_window '^Moon information$'
running || fail "closing the Moon information window ended the program"

step "Display clock shows the clock window"
activate "$MAIN"
xdotool key --clearmodifiers alt+c
wait_for 5 "main window hiding" no_window '^Orvale 2\.0$'
CLOCK=
find_clock() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Orvale$' 2>/dev/null); do
    is_orvale "$id" && override_redirect "$id" no && { CLOCK=$id; return 0; }
  done
  return 1
}
wait_for 5 "clock window" find_clock
sleep 0.3
shot clock
crop clock "$CLOCK"

step "Allways on top, checked through the menu"
tray_menu
xdotool key l
wait_for 5 "menu closing" no_menu

step "SIGTERM closes with saving"
kill -TERM "$ORVALE_PID"
wait_exit SIGTERM
expect_ini Clock Checked 1
expect_ini StayOnTop Checked 1
expect_ini Host S 1
expect_ini Edit1 Text 1
grep -q '^\[ Local \]- 127\.0\.0\.1' "$CONFIG/ServersList.INI" || fail "the server list lost its first entry"
grep -q "^\[ Local SNTP \]- ntp://127\.0\.0\.1:$SNTP_PORT" "$CONFIG/ServersList.INI" || fail "the server list lost its SNTP entry"
grep -q "^\[ Liar \]- ntp://127\.0\.0\.1:$LIAR_PORT" "$CONFIG/ServersList.INI" || fail "the server list lost its third entry"
cp "$CONFIG/OV_INI.ini" "$WORK/first.ini"

# --- the restart ----------------------------------------------------------
step "restart restores the clock mode"
start_orvale
wait_for 20 "clock window after the restart" find_clock
wait_for 20 "icon of the program in the tray after the restart" has_tray_icon
no_window '^Orvale 2\.0$' || fail "the main window shows although the clock mode was saved"
shot restart

step "Allways on top, unchecked through the menu of the restarted program"
tray_menu
xdotool key l
wait_for 5 "menu closing" no_menu

step "window manager's close (Alt+F4) on the clock window closes with saving"
activate "$CLOCK"
xdotool key --clearmodifiers alt+F4
wait_exit "Alt+F4 on the clock window"

step "every setting came back: the second close wrote what the first did, but the one change"
sed '/^\[StayOnTop\]/{n;s/^Checked=1$/Checked=0/}' "$WORK/first.ini" >"$WORK/expected.ini"
diff -u "$WORK/expected.ini" "$CONFIG/OV_INI.ini" >"$WORK/settings-diff.log" ||
  fail "the settings after the restart differ: $(tr '\n' ' ' <"$WORK/settings-diff.log")"

if ((UPDATE_SCREENSHOTS)); then
  mkdir -p "$SOURCE/docs/screenshots"
  for name in main-window clock moon-information more-data about lunar-calendar compare-servers clock-history; do
    [ -f "$OUT/$name.png" ] && cp "$OUT/$name.png" "$SOURCE/docs/screenshots/"
  done
  say "screenshots copied to docs/screenshots/"
fi
say "passed in $((SECONDS - START_SECONDS)) s; screenshots in $OUT"
