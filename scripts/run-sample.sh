#!/usr/bin/env bash
# Installs what is needed, builds Tarnview and starts the player on the bundled sample recorder
# card, playing its first recording period. Without a display it says so and lists the card.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "${JOBS:-$(nproc)}"

# The player needs an X server (under Wayland, XWayland provides one).
if [ -n "${DISPLAY:-}" ] && xdpyinfo > /dev/null 2>&1; then
  exec build/tarnview/tarnview build/sample-card --play
fi
echo "No display to show the player on (DISPLAY is not set or not reachable)." >&2
echo "The recordings of the sample card instead:" >&2
build/tarnview/tarnctl list build/sample-card
