#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what running needs and is missing, builds everything `cmake --install build` installs,
# and starts the editor in a window. Arguments go to mikeron (machine options such as
# --drive A=DIR, and a font file name).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --run
cmake -S . -B build -DMIKERON_TESTS=OFF -DMIKERON_BENCH=OFF >/dev/null
cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
exec ./build/mikeron "$@"
