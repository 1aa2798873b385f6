#!/usr/bin/env bash
# Comparing servers: `orvale time` with 10 loopback SNTP servers, one of them
# silent, against asking the same 10 one after another, with hyperfine. All
# at once should take one time-out (the silent server's), one after another
# the time-out plus nine exchanges. Builds the program first unless
# ORVALE=path/to/orvale is given.
#   [RUNS=5] [TIMEOUT=1] bench/compare_servers.sh [more hyperfine options]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
orvale_program
require hyperfine

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
hosts=()
for i in $(seq 10); do
  if [ "$i" -eq 10 ]; then silent=--silent; else silent=; fi
  python3 bench/time_server.py --sntp $silent >"$work/port$i" 2>/dev/null &
  pids+=($!)
  hosts+=("ntp://127.0.0.1:$(time_server_port "$work/port$i")")
done
timeout=${TIMEOUT:-1}

"$ORVALE" time "${hosts[@]}" --timeout "$timeout" || true
hyperfine --warmup 1 --min-runs "${RUNS:-5}" -N -i "$@" \
  --command-name "all 10 at once" "$ORVALE time ${hosts[*]} --timeout $timeout" \
  --command-name "one after another" \
  "sh -c 'for h in ${hosts[*]}; do $ORVALE time \$h --timeout $timeout; done'"
