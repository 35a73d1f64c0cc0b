#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a new user and a packager do, each in a fresh copy of the tree outside it: start.sh
# then `cmake --install build`; `dpkg-buildpackage -us -uc -b`, and lintian on the package,
# which must say no error and no warning (skipped, said so, where those tools are missing).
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

# The Debian package, built from a clean tree.
missing=""
for tool in dpkg-buildpackage dh lintian; do command -v $tool >/dev/null || missing="$missing $tool"; done
if [ -n "$missing" ]; then
  echo "ok - # SKIP the Debian package: no$missing (scripts/install-deps.sh installs them)"
  exit $failed
fi
copy_tree "$work/deb/mikeron"
if (cd "$work/deb/mikeron" && DEB_BUILD_OPTIONS="parallel=$CMAKE_BUILD_PARALLEL_LEVEL" \
  dpkg-buildpackage -us -uc -b) >"$work/deb.log" 2>&1; then
  ok "dpkg-buildpackage -us -uc -b"
else
  fail "dpkg-buildpackage -us -uc -b: $(tail -15 "$work/deb.log")"
  exit 1
fi
deb=$(ls "$work"/deb/mikeron_*.deb)
if lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1; then
  ok "lintian: no error or warning"
else
  fail "lintian: $(grep -E '^[EW]:' "$work/lintian.txt")"
fi
# The fonts are needed to build the package, not to run it.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
case $depends in *xfonts*) fail "the package depends on a font package: $depends" ;; esac
case $recommends in *xfonts-shinonome*xfonts-unifont*) ok "the fonts are recommended" ;;
  *) fail "the package does not recommend the fonts: $recommends" ;; esac
# What the manual names in /usr/share, the package has as named.
dpkg-deb -x "$deb" "$work/deb-root"
named=$(zcat "$work/deb-root/usr/share/man/man1/mikeron.1.gz" |
  grep -o '/usr/share/[A-Za-z0-9/._-]*' | sed 's/\.$//' | grep -v '^/usr/share/fonts/' | sort -u)
[ -n "$named" ] || fail "the package's manual names nothing in /usr/share"
for path in $named; do
  [ -e "$work/deb-root$path" ] || fail "the manual names $path, which the package lacks"
done
# What the package installs starts from its ROM, with no fonts at hand.
mkdir -p "$work/nofonts"
echo "screenshot $work/deb.png" >"$work/shot.txt"
if MIKERON_FONT_DIR="$work/nofonts" XDG_CACHE_HOME="$work/cache" \
  "$work/deb-root/usr/bin/mikeron" --headless "$work/shot.txt" >/dev/null 2>"$work/deb-run.txt" &&
  [ -s "$work/deb.png" ] && [ ! -s "$work/deb-run.txt" ]; then
  ok "the package's mikeron starts from its ROM without the fonts"
else
  fail "the package's mikeron without the fonts: $(cat "$work/deb-run.txt")"
fi
exit $failed
