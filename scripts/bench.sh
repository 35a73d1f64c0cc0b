#!/usr/bin/env bash
# Installs what is missing and runs the benchmarks: composing a frame against a plain copy, the
# character generator's start-up, and the window's idle CPU use and peak memory under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh xvfb
BUILD_DIR="$PWD/build-bench" ./scripts/bench-frame-ratio.sh
cmake --build build-bench -j"$(nproc)" --target bench_cg_rom mikeron >/dev/null
./build-bench/bench_cg_rom --benchmark_min_time=0.5 2>/dev/null | grep -E '^BM_'

./scripts/window-idle-check.sh build-bench/mikeron
