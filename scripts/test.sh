#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test: once as built for use, once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DMIKERON_TESTS=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
# start.sh and `cmake --install` in a fresh copy of the tree, as a new user would run them.
./scripts/test-package.sh
# The web page in a real chromium (skipped, with a word why, where chromium is missing).
./scripts/test-web.sh

cmake -S . -B build-asan -DMIKERON_SANITIZE=ON -DMIKERON_TESTS=ON -DMIKERON_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
