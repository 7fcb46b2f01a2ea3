#!/usr/bin/env bash
# Load figures of the devserver: reads/s alone and with four sign-in loops beside them, events/s,
# and reads from 512 connections at once, all over kept-alive loopback connections.
#   bench/devserver_load.sh                       # the server of build/default
#   bench/devserver_load.sh NEW_BINARY OLD_BINARY # both, in the same run, with new/old ratios
# SECONDS_PER_ROUND (default 5), SERVER_CPUS (default 0-7) and CLIENT_CPUS (default 8-14) pin the
# server and the load client to cores. Not a test: nothing here runs in CI.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/default}
client="$build/bench/devserver_load"
seconds=${SECONDS_PER_ROUND:-5}
server_cpus=${SERVER_CPUS:-0-7}
client_cpus=${CLIENT_CPUS:-8-14}
binaries=("${1:-$build/app/groundbreaker-devserver/groundbreaker-devserver}")
if [ $# -ge 2 ]; then binaries+=("$2"); fi
[ -x "$client" ] || { echo "build the load client first: cmake --build $build --target devserver_load"; exit 1; }

# The database lives on the build folder's disk, so commits pay for a real sync.
work=$(mktemp -d "$build/devserver-load.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
echo 'correct horse battery' > "$work/password"

run() {  # binary label
  local dir="$work/$2"
  mkdir -p "$dir"
  # The account's hash has the server's default work factor, as a real sign-in does.
  "$1" add-account --db "$dir/dev.sqlite" --email ana@example.com --password-stdin --first-name Ana \
    --last-name Ruiz --zip 28013 <"$work/password" >/dev/null
  taskset -c "$server_cpus" "$1" serve --db "$dir/dev.sqlite" --port 0 --port-file "$dir/port" --quiet \
    >"$dir/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.05; done
  [ -s "$dir/port" ] || { echo "$2 server did not start"; cat "$dir/server.log"; exit 1; }
  taskset -c "$client_cpus" "$client" --port "$(cat "$dir/port")" --email ana@example.com \
    --password-file "$work/password" --seconds "$seconds" | tee "$dir/figures"
  kill "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

echo "== new: ${binaries[0]} (server on cores $server_cpus, client on $client_cpus, ${seconds}s a round)"
run "${binaries[0]}" new
if [ ${#binaries[@]} -eq 2 ]; then
  echo "== old: ${binaries[1]}"
  run "${binaries[1]}" old
  echo "== new / old"
  # The third field of each line is the round's rate.
  paste -d' ' "$work/new/figures" "$work/old/figures" | awk '{
    split($3, n, "="); split($9, o, "=");
    ratio = o[2] > 0 ? sprintf("%.1fx", n[2] / o[2]) : "old had none";
    printf "%-13s %s new=%s old=%s ratio=%s (new %s, old %s)\n", $1, n[1], n[2], o[2], ratio, $6, $12 }'
fi
