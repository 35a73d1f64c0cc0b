#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Figures of the web page in headless chromium: page load to the first frame from a local
# server, CPU of an idle tab over 10 s, the size of the site. scripts/bench.sh calls it.
# Usage: scripts/bench-web.sh [RUNS]   (RUNS: fresh visits to take the median load of; 9)
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
for tool in /usr/bin/chromium node npm em++; do
  command -v "$tool" >/dev/null || { echo "bench-web: SKIPPED: $tool is not installed"; exit 0; }
done
./scripts/build-web.sh >/dev/null
if [ ! -f tests/web/node_modules/.package-lock.json ] ||
  [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
MIKERON_SITE="$PWD/build-web/site" node tests/web/bench.mjs "${1:-9}"
