#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds and runs the frame benchmark once and prints how many plain frame copies one composed
# frame costs (the goal is at most 3).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIKERON_TESTS=OFF >/dev/null
cmake --build "$build" -j8 --target bench_frame >/dev/null
out=$("$build/bench_frame" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null)
echo "$out" | awk -F, '
  /^"BM_ComposeFrame"/ { compose = $4 }
  /^"BM_CopyFrame"/ { copy = $4 }
  END {
    if (compose == "" || copy == "" || copy == 0) { print "bench-frame-ratio: no result"; exit 1 }
    printf "compose %.1f us, copy %.1f us, ratio %.2f (goal <= 3)\n", compose / 1000, copy / 1000, compose / copy
  }'
