#!/usr/bin/env bash
# Takes the README's screenshots of the player under an X server without a screen (Xvfb) into
# docs/screenshots/: the sample card's first period playing, one file playing alone, and the
# password dialog of a protected recording. Needs a build (scripts/run-sample.sh makes one).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
program="$build/tarnview/tarnview"
card="$build/sample-card"
out=docs/screenshots
if [ ! -x "$program" ] || [ ! -d "$card" ]; then
  echo "build the player first (scripts/run-sample.sh)" >&2
  exit 1
fi
mkdir -p "$out"

if [ -z "${TARNVIEW_SCREENSHOT_SERVER:-}" ]; then
  # Run again inside a fresh X server of the README's screen size.
  exec env TARNVIEW_SCREENSHOT_SERVER=1 xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

# A user of its own: no settings of an earlier run, nothing written beside the program.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config/tarnview" "$home/data" "$home/run" "$home/output"
chmod 700 "$home/run"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
export SDL_AUDIODRIVER=dummy TARNVIEW_MAP_OFFLINE=1
printf '[CONFIG]\nPATH=%s/output/\n' "$home" > "$home/config/tarnview/Tarnview.ini"

# shot NAME SECONDS ARGS...: starts the player, waits, photographs the screen, ends the player.
shot() {
  local name=$1 wait=$2
  shift 2
  "$program" "$@" > "$home/player.log" 2>&1 &
  local pid=$!
  sleep "$wait"
  import -window root "$out/$name.png"
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  echo "$out/$name.png"
}

shot player-four-channels 4 "$card" --play
shot player-one-file 3 "$card/2026-03-14/video/1_20260314-090000_1030h.avi"
shot player-password 3 "$card/20260315_1/1_20260315-101000_1025h.avi"
