#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What scripts/start.sh installs: the packages that building and running need, none that only
# the tests need; every library the build takes from pkg-config and every font the ROM is built
# from comes from one of them, and the Debian package builds from them.
# Usage: tests/lean_start.sh SOURCE-DIR MIKERON
set -u
source=$1
mikeron=$2
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

run=$("$source/scripts/install-deps.sh" --run --print) || fail "install-deps.sh --run --print exits $?"
all=$("$source/scripts/install-deps.sh" --print) || fail "install-deps.sh --print exits $?"
in_run() { grep -qx -- "$1" <<<"$run"; }

# Only for the tests: never installed to run the editor, always for the tests.
for p in emscripten chromium nodejs xvfb xdotool libgtest-dev libbenchmark-dev lintian; do
  in_run "$p" && fail "the running set has $p"
  grep -qx -- "$p" <<<"$all" || fail "the full set lacks $p"
done
# Everything the running set has, the full set has too.
while read -r p; do
  grep -qx -- "$p" <<<"$all" || fail "the full set lacks $p"
done <<<"$run"
grep -q 'install-deps.sh --run$' "$source/scripts/start.sh" || fail "start.sh does not ask for the running set"

# The Debian package builds from the same: each of the running set is a build dependency
# (build-essential always is one; pkgconf is the pkg-config Debian's packages name).
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$source/debian/control" |
  sed 's/^Build-Depends://; /^[A-Z]/d' | grep -oE '^ *[a-z0-9][a-z0-9.+-]+' | tr -d ' ')
while read -r p; do
  case $p in build-essential) continue ;; pkg-config) p=pkgconf ;; esac
  grep -qx -- "$p" <<<"$build_depends" || fail "debian/control does not build-depend on $p"
done <<<"$run"

# The owner of a file among the running set's packages (dpkg -S says "package:arch: path").
owned_by_run() {
  local owner
  owner=$(dpkg -S "$1" 2>/dev/null | head -1 | sed 's/[:,].*//')
  [ -n "$owner" ] || { fail "no package has $1"; return; }
  in_run "$owner" || fail "$1 comes from $owner, which start.sh does not install"
}
if command -v dpkg >/dev/null && command -v pkg-config >/dev/null; then
  for m in $(sed -n 's/.*pkg_check_modules([A-Z0-9]* REQUIRED IMPORTED_TARGET \(.*\))/\1/p' \
    "$source/CMakeLists.txt"); do
    dir=$(pkg-config --variable=pcfiledir "$m") || { fail "pkg-config has no $m"; continue; }
    owned_by_run "$dir/$m.pc"
  done
  fonts=$("$mikeron" --version | sed -n 's/^  [^:]*: \(\/[^ ]*\).*/\1/p')
  [ -n "$fonts" ] || fail "--version names no font files"
  for f in $fonts; do owned_by_run "$f"; done
else
  echo "skipped: the packages' files (no dpkg or pkg-config)"
fi
exit $failed
