#!/usr/bin/env bash
# Runs a command on an X screen of its own: windows of tests running beside it cannot cover
# its windows, take its focus or show up in the pictures it reads back from the screen.
# Without Xvfb the command runs on the display it was given.
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
# Xvfb picks a free display number itself and writes it to fd 3, so parallel starts never clash.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
if ! read -r -t 30 number <&3; then
  echo "own-screen: Xvfb did not start" >&2
  exit 1
fi
exec 3>&-
DISPLAY=":$number" "$@"
