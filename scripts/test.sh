#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# TARNVIEW_SANITIZE=address,undefined builds into build-san with those sanitizers instead,
# TARNVIEW_SANITIZE=thread into build-tsan with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build
extra=()
if [ -n "${TARNVIEW_SANITIZE:-}" ]; then
  build=build-san
  if [ "${TARNVIEW_SANITIZE}" = thread ]; then
    build=build-tsan
  fi
  extra+=("-DTARNVIEW_SANITIZE=${TARNVIEW_SANITIZE}" -DTARNVIEW_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja "${extra[@]}"
cmake --build "$build" -j "$jobs"
# Windows and sound are real: an X server without a screen, SDL writing sound to files.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0
# Tests stay on this machine: no map tiles from the internet, recorder search on loopback only.
export TARNVIEW_MAP_OFFLINE=1 TARNVIEW_SCOUT_LOOPBACK_ONLY=1
# Tests of allocation failure need a null result, not a sanitizer abort. Leak checking is off:
# X, D-Bus, fontconfig and the Mesa driver keep allocations past exit (some from modules that are
# already unloaded when the check runs), which would fail every window and sound test.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=0}
# Qt, GLib and Mesa are not built with ThreadSanitizer: their locks are invisible to it. The
# player's tests start helper programs (QProcess) from a process that already runs threads; the
# child only executes the program, so the sanitizer's refusal to go on after such a fork is off.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/scripts/tsan.supp:die_after_fork=0}
# The server must not reset between tests: a test connecting while it resets is refused.
xvfb-run -a -s "-screen 0 1280x720x24 -noreset" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
