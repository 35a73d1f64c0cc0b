#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages mikeron needs, if any is missing: with --run only what building
# and running the editor needs (scripts/start.sh), else also what testing needs (scripts/test.sh).
# Further arguments are more packages; --print lists the packages instead of installing them.
# Usage: install-deps.sh [--run] [--print] [PACKAGE...]
set -euo pipefail

# What building and running the editor needs: the tools, the libraries, the JIS bitmap fonts.
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libfreetype-dev libpng-dev zlib1g-dev
  xfonts-shinonome xfonts-unifont
)
# What the tests, the benchmarks and the web build need besides, a line for each kind.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-apps imagemagick openbox
  desktop-file-utils appstream groff man-db
  libx11-dev libxext-dev libxtst-dev
  emscripten esbuild zopfli chromium nodejs python3
  xfonts-utils fontconfig fonttools
  lintian debhelper devscripts
  mtools dosfstools
  fontforge-nox python3-fontforge opentype-sanitizer libharfbuzz-bin
)

run_only=0
print=0
while [ $# -gt 0 ]; do
  case $1 in
    --run) run_only=1 ;;
    --print) print=1 ;;
    *) break ;;
  esac
  shift
done
packages=("${run_packages[@]}")
if [ $run_only -eq 0 ]; then
  packages+=("${test_packages[@]}")
  # Debian's npm, unless a node of its own brought one.
  command -v npm >/dev/null || packages+=(npm)
fi
packages+=("$@")
if [ $print -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# One question to dpkg for all of them: the names of the installed ones.
installed=" $(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null |
  sed -n 's/^installed //p' | tr '\n' ' ' || true) "
missing=()
for p in "${packages[@]}"; do
  case $installed in *" $p "*) ;; *) missing+=("$p") ;; esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=900 update -q
$sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q "${missing[@]}"
