#!/usr/bin/env bash
# Two simulated recorders on loopback and one search that finds them. Nothing leaves the host.
# usage: demo.sh [build folder] [port]
set -euo pipefail
build=${1:-build}
port=${2:-6688}
bin="$build/tarnview"
export TARNVIEW_SCOUT_LOOPBACK_ONLY=1

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

"$bin/recorder-sim" --port "$port" --name "Depot 1" --ip 127.0.0.2 --lifetime-ms 20000 &
pids+=($!)
"$bin/recorder-sim" --port "$port" --name "Depot 2" --ip 127.0.0.3 --model SIM-8 --lifetime-ms 20000 &
pids+=($!)
sleep 0.3
"$bin/scout-find" --port "$port"
