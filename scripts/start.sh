#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and starts the editor in a window. Arguments go to mikeron
# (machine options such as --drive A=DIR, and a font file name).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DMIKERON_TESTS=OFF -DMIKERON_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target mikeron
exec ./build/mikeron "$@"
