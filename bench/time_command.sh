#!/usr/bin/env bash
# Whole-process time of `orvale time` against a loopback time server, with
# hyperfine: start-up (no GUI application is made), connect, the four bytes,
# and exit. Builds the program first unless ORVALE=path/to/orvale is given.
#   [RUNS=500] bench/time_command.sh [more hyperfine options, e.g. --export-json out.json]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/common.sh
source bench/common.sh
orvale_program
require hyperfine

portfile=$(mktemp)
start_time_server "$portfile"
trap 'kill "$time_server" 2>/dev/null; rm -f "$portfile"' EXIT
port=$(time_server_port "$portfile")

echo "orvale time against 127.0.0.1:$port"
"$ORVALE" time 127.0.0.1 --port "$port"
# The reference point: the program's informational option, which is
# start-up and exit alone.
hyperfine --warmup 20 --min-runs "${RUNS:-200}" -N "$@" \
  --command-name "orvale time 127.0.0.1 --port $port" "$ORVALE time 127.0.0.1 --port $port" \
  --command-name "orvale --version" "$ORVALE --version"
