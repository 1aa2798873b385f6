#!/usr/bin/env bash
# Reading the clock's history: `orvale history` on a file of RECORDS records
# (1 000 000, checks a minute apart with a set now and then) beside `wc -l`
# on the same file, and its peak memory; then the tray program on a desktop
# of its own with a history of WINDOW_RECORDS records (100 000): its memory
# before the Clock history window opens and after (the window's reading
# keeps 16 bytes a point).
#   [RECORDS=1000000] [WINDOW_RECORDS=100000] [RUNS=10] [DISPLAY_NUMBER=N] bench/history_read.sh
# Needs hyperfine, Xvfb, openbox and xdotool; builds the program first
# unless ORVALE=path/to/orvale names one (its tray module beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck shell=bash source=bench/common.sh
source bench/common.sh
require hyperfine Xvfb openbox xdotool
if [ -z "${ORVALE:-}" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build --target orvale orvale_tray >/dev/null
  ORVALE=build/orvale
fi

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# A history as the program writes it, short fields (so a million stays
# under the 64 MiB that is read whole).
make_history() {
  local records=$1 folder=$2
  mkdir -p "$folder"
  python3 - "$records" "$folder/OffsetHistory.csv" <<'EOF'
import datetime, random, sys
records, path = int(sys.argv[1]), sys.argv[2]
random.seed(1)
base = datetime.datetime(2027, 1, 1)
with open(path, "w", newline="") as out:
    out.write("time,event,server,host,protocol,offset_s,delay_s,outcome,clock_set\r\n")
    for i in range(1, records + 1):
        t = (base + datetime.timedelta(minutes=i)).strftime("%Y-%m-%dT%H:%M:%S.000Z")
        if i % 5000 == 0:
            out.write("%s,set,3 of 3,,,%.6f,,ok,yes\r\n" % (t, random.gauss(0, 0.002)))
        else:
            out.write("%s,check,3 of 3,,,%.6f,,ok,no\r\n" % (t, random.gauss(0, 0.002)))
EOF
}

records=${RECORDS:-1000000}
make_history "$records" "$work/cli"
echo "history_read: $records records, $(stat -c %s "$work/cli/OffsetHistory.csv") bytes"
hyperfine --warmup 2 --min-runs "${RUNS:-10}" -N --export-json "$work/read.json" --output=null \
  --command-name "wc -l" "wc -l $work/cli/OffsetHistory.csv" \
  --command-name "orvale history" "$ORVALE history --config-dir $work/cli" >/dev/null
read -r wc_ms history_ms < <(python3 -c "
import json, sys
r = json.load(open(sys.argv[1]))['results']
print(' '.join(str(round(x['median'] * 1000, 1)) for x in r))" "$work/read.json")
peak=$(/usr/bin/time -f "%M" "$ORVALE" history --config-dir "$work/cli" 2>&1 >/dev/null | tail -1)
echo "wc -l:          ${wc_ms} ms (median)"
echo "orvale history: ${history_ms} ms (median), $(awk -v h="$history_ms" -v w="$wc_ms" 'BEGIN {printf "%.1f", h / w}')x wc -l; peak memory $((peak / 1024)) MB"

# The tray program on a desktop of its own.
make_history "${WINDOW_RECORDS:-100000}" "$work/tray"
start_desktop
pids+=("${desktop_pids[@]}")
runtime=$(mktemp -d)
XDG_RUNTIME_DIR=$runtime ORVALE_CLOCK=readonly "$ORVALE" --config-dir "$work/tray" >/dev/null 2>&1 &
tray=$!
pids+=("$tray")
wait_for_window "Orvale 2.0" "$tray" 0.05
sleep 2
kb() { awk -v k="$1" '$1 == k":" {print $2}' /proc/"$tray"/status; }
rss_before=$(kb VmRSS)
hwm_before=$(kb VmHWM)
press_until_window alt+h "Orvale 2.0" "Clock history" "$tray"
sleep 2
rss_after=$(kb VmRSS)
hwm_after=$(kb VmHWM)
echo "tray program, ${WINDOW_RECORDS:-100000} records: before the Clock history window VmRSS $((rss_before / 1024)) MB" \
  "(VmHWM $((hwm_before / 1024)) MB); with it VmRSS $((rss_after / 1024)) MB (VmHWM $((hwm_after / 1024)) MB):" \
  "$(awk -v a="$hwm_after" -v b="$hwm_before" 'BEGIN {printf "%.2f", a / b}')x the peak without it"
kill "$tray"
wait "$tray" 2>/dev/null || true
rm -rf "$runtime"
