#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Figures of the web page in headless chromium, side by side in one run with a 30-line canvas page
# that draws dots (tests/web/reference/), both served by scripts/serve-web.sh: load to the first
# frame, the bytes of a first visit, the main thread's time for 20 fast strokes, its share while
# idle (in front, in a tab behind another, with the name editor's cursor blinking), the site's
# size. scripts/bench.sh calls it.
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
