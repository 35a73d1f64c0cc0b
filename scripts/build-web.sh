#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds mikeron for the browser: a static site in build-web/site/ (index.html, mikeron.js,
# mikeron.wasm, the page's ES modules web/*.js bundled, the ROM and the CP932 table gzipped,
# the help, the icons, the service worker, and a brotli and a gzip copy of each file for the
# server). The native build writes the data files and the icons first; web/make_site.mjs
# finishes the site.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build-web"
site="$out/site"
obj="$out/obj"
jobs="$(nproc)"

# Debian's emscripten runs its tools with the node on PATH and looks for its modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
command -v em++ >/dev/null || { echo "build-web: em++ not found; install emscripten" >&2; exit 1; }

cmake -S . -B build >/dev/null
cmake --build build -j"$jobs" --target mikeron-web-data make-icon
rm -rf "$site"
mkdir -p "$site" "$obj" "$out/data" "$out/icons"
./build/mikeron-web-data "$out/data"
node web/make_site.mjs data "$site" "$out/data"
./build/make-icon "$out/icons" 192 512
cp "$out"/icons/mikeron.svg "$out"/icons/mikeron-{16,192,512}.png "$site/"

# The program and the machine, less what only a native host has (the fonts through FreeType,
# the ROM cache of that build, PNG screenshots, iconv), and the web front end.
sources=()
for f in app/*.cpp glyph/*.cpp charstore/*.cpp fontfile/*.cpp history/*.cpp gaiji/*.cpp platform/*.cpp; do
  case "$f" in
    platform/cg_fonts.cpp | platform/cg_cache.cpp | platform/frame_png.cpp | platform/sjis_iconv.cpp) continue ;;
  esac
  sources+=("$f")
done
sources+=(frontends/fe_null.cpp frontends/fe_web*.cpp web/compat/host_compat.cpp)

# web/compat stands in for the Linux headers and calls the page's C library lacks. -Os: a
# first visit takes the wasm, a fifth smaller so than at -O2, and the page draws as fast.
opt=-Os
# Bulk memory: memcpy and memset as the instructions that do them, not calls out to the page's
# JavaScript for every large copy (the screen's compose makes hundreds a frame).
cflags=(-std=c++20 "$opt" -mbulk-memory -I"$root" -I"$root/web/compat" -include "$root/web/compat/host_compat.h"
  -Wall -Wextra -Wno-unused-parameter)
# Objects compiled with other flags are compiled again.
if [ "$(cat "$obj/flags" 2>/dev/null)" != "${cflags[*]}" ]; then
  rm -f "$obj"/*.o
  printf '%s' "${cflags[*]}" >"$obj/flags"
fi
printf '%s\n' "${sources[@]}" | xargs -P"$jobs" -I{} sh -c '
  o="$1/$(echo "$2" | tr / _).o"
  if [ ! -f "$o" ] || [ "$2" -nt "$o" ] || [ -n "$(find "$3" -name "*.h" -newer "$o" -print -quit)" ]; then
    em++ '"${cflags[*]}"' -c "$2" -o "$o"
  fi' _ "$obj" {} "$root"
objects=()
for f in "${sources[@]}"; do objects+=("$obj/$(echo "$f" | tr / _).o"); done

em++ "$opt" -mbulk-memory "${objects[@]}" -o "$site/mikeron.js" \
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web \
  -sDYNAMIC_EXECUTION=0
cp web/index.html web/*.css web/manifest.webmanifest "$site/"
node web/make_site.mjs pages "$site" "$root"
# The page's modules and the help's label table made from docs/labels.tsv, bundled into one
# main.js: one request in place of twenty, none waiting on another.
rm -rf "$out/page"
mkdir -p "$out/page"
cp web/*.js "$out/page/"
node web/make_site.mjs labels "$out/page" "$root"
esbuild "$out/page/main.js" --bundle --format=esm --minify --target=es2020 --log-level=warning \
  --outfile="$site/main.js"
for f in early data_worker; do
  esbuild "web/$f.js" --minify --target=es2020 --log-level=warning --outfile="$site/$f.js"
done
node web/make_site.mjs inline "$site"
node web/make_site.mjs seal "$site"
echo "build-web: the site is in $site"
