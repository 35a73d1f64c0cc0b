#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a new user and a packager do, each in a fresh copy of the tree outside it: start.sh
# then `cmake --install build`.
set -u
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-8}
failed=0
ok() { echo "ok - $*"; }
fail() {
  echo "not ok - $*"
  failed=1
}
# The tree as git sees it (committed or not, less what it ignores), as a clone would have it.
copy_tree() {
  mkdir -p "$1"
  git -C "$root" ls-files -z -co --exclude-standard | (cd "$root" && xargs -0 cp --parents -d -t "$1")
}

# start.sh builds what `cmake --install` installs.
copy_tree "$work/start"
if (cd "$work/start" && ./scripts/start.sh --version) >"$work/start.log" 2>&1; then
  ok "start.sh --version in a fresh copy"
else
  fail "start.sh --version in a fresh copy: $(tail -5 "$work/start.log")"
fi
if cmake --install "$work/start/build" --prefix "$work/start-root" >"$work/install.log" 2>&1; then
  ok "cmake --install of start.sh's build"
else
  fail "cmake --install of start.sh's build: $(tail -3 "$work/install.log")"
fi
for f in bin/mikeron bin/mikeron-fnt lib/mikeron/mikeron-window.so share/mikeron/font.rom; do
  [ -s "$work/start-root/$f" ] || fail "start.sh's build does not install $f"
done
exit $failed
