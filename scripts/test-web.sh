#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page in a real browser: builds the site, then drives Debian's chromium through it with
# puppeteer-core (pinned in tests/web/package-lock.json) and compares every screen with the
# headless machine's (build/mikeron). Skips, and says so, where a tool it needs is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

skip() {
  echo "web session: SKIPPED: $1"
  exit 0
}
chromium="${CHROMIUM:-/usr/bin/chromium}"
[ -x "$chromium" ] || skip "chromium is not installed (scripts/install-deps.sh installs it)"
for tool in node npm em++; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
done
[ -x build/mikeron ] || { echo "web session: build/mikeron is missing; build it first" >&2; exit 1; }

./scripts/build-web.sh >/dev/null
# The test's own tools, exactly as the lock file pins them, installed again when it changed.
if [ ! -f tests/web/node_modules/.package-lock.json ] ||
  [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "web session: chromium $("$chromium" --version 2>/dev/null | awk '{print $2}')"
CHROMIUM="$chromium" MIKERON_BIN="$PWD/build/mikeron" MIKERON_SITE="$PWD/build-web/site" \
  node --test --test-reporter=tap tests/web/session.mjs tests/web/storage.mjs tests/web/panel.mjs tests/web/touch.mjs tests/web/screens.mjs tests/web/app.mjs tests/web/image.mjs
