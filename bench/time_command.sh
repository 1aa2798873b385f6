#!/usr/bin/env bash
# Whole-process time of `orvale time` against a loopback time server, with
# hyperfine: start-up (no GUI application is made), connect, the four bytes,
# and exit. Builds the program first unless ORVALE=path/to/orvale is given.
#   [RUNS=500] bench/time_command.sh [more hyperfine options, e.g. --export-json out.json]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ORVALE:-}" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build --target orvale >/dev/null
  ORVALE=build/orvale
fi
command -v hyperfine >/dev/null || { echo "time_command.sh: hyperfine is not installed" >&2; exit 1; }

portfile=$(mktemp)
python3 bench/time_server.py >"$portfile" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$portfile"' EXIT
for _ in $(seq 50); do [ -s "$portfile" ] && break; sleep 0.1; done
port=$(head -n1 "$portfile")
[ -n "$port" ] || { echo "time_command.sh: the time server did not start" >&2; exit 1; }

echo "orvale time against 127.0.0.1:$port"
"$ORVALE" time 127.0.0.1 --port "$port"
# The reference point: the program's informational option, which is
# start-up and exit alone.
hyperfine --warmup 20 --min-runs "${RUNS:-200}" -N "$@" \
  --command-name "orvale time 127.0.0.1 --port $port" "$ORVALE time 127.0.0.1 --port $port" \
  --command-name "orvale --version" "$ORVALE --version"
