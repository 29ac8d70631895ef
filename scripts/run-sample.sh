#!/usr/bin/env bash
# Installs what is needed, builds Tarnview and lists the bundled sample recorder card.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "${JOBS:-$(nproc)}"

if [ ! -x build/tarnview/tarnctl ]; then
  echo "tarnctl is not built yet in this version: nothing to show" >&2
  exit 1
fi
build/tarnview/tarnctl list build/sample-card
