#!/usr/bin/env bash
# Builds the plug-in's fuzzers with clang and runs each for a share of the time budget.
#   plugin/avfile_brio/tests/fuzz/run-fuzz.sh [seconds in all, default 60] [build folder]
# A crash leaves its input in the build folder's fuzz/ directory and makes the script fail.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
total=${1:-60}
build=${2:-$root/build-fuzz}
jobs=${JOBS:-2}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTARNVIEW_FUZZ=ON -DTARNVIEW_TESTS=OFF -DTARNVIEW_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target \
  fuzz_brio_AviInfo fuzz_brio_InfoConverter fuzz_brio_Reader fuzz_brio_seeds

out=$build/fuzz
"$out/fuzz_brio_seeds" "$out/seeds"
share=$(( total / 3 > 1 ? total / 3 : 1 ))
status=0
for name in AviInfo InfoConverter Reader; do
  corpus=$out/corpus/$name
  mkdir -p "$corpus"
  echo "== fuzz_brio_$name for ${share}s"
  (cd "$out" && "./fuzz_brio_$name" -max_total_time="$share" -max_len=65536 -rss_limit_mb=1024 \
     -print_final_stats=1 "$corpus" "$out/seeds/$name") 2>&1 | tail -n 12 || status=1
done
exit $status
