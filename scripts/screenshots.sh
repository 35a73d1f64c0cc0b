#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's screenshots on the headless machine, in one session of a user: borrow 外
# into the reference grid, draw a cat's face, register it as 0x7621, pick an area to compose,
# save the set as MYSET.FNT and look at the FILE screen. Writes main.png, code-table.png,
# compose.png and file.png into OUTDIR (default docs/screenshots).
# Usage: scripts/screenshots.sh [OUTDIR]; MIKERON names the program (default: build/mikeron,
# built when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/docs/screenshots}" && cd "${1:-$root/docs/screenshots}" && pwd)
bin=${MIKERON:-}
if [ -z "$bin" ]; then
  bin=$root/build/mikeron
  if [ ! -x "$bin" ]; then
    cmake -S "$root" -B "$root/build" >/dev/null
    cmake --build "$root/build" --target mikeron >/dev/null
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Drive A: a directory with a sub-directory and a few font files to browse.
mkdir -p "$work/A/FONTS" "$work/A/OLD"
for f in KANA SYMBOLS MAPS; do : >"$work/A/$f.FNT"; done
: >"$work/A/FONTS/EXTRA.FNT"

# The menu bar's buttons, 0 to 9 from the left: their centres.
button() { echo "click $((64 * $1 + 32)) 72"; }
# A dot of the edit grid, column and row 0 to 15.
dot() { echo "click $((360 + 16 * $1)) $((120 + 16 * $2))"; }

cat_face=(
  "................"
  "..#..........#.."
  "..##........##.."
  "..#.#......#.#.."
  "..#..######..#.."
  ".#............#."
  ".#............#."
  ".#...##..##...#."
  ".#............#."
  "##.....##.....##"
  ".#....#..#....#."
  "##............##"
  "..#..........#.."
  "...##......##..."
  ".....######....."
  "................"
)

{
  echo "# 参照: page to row 0x33 and fetch 外 (0x3330) into the reference grid"
  button 4
  for _ in $(seq 15); do button 5; done
  echo "click 88 184"
  button 6
  echo "# draw in the edit grid"
  for r in $(seq 0 15); do
    line=${cat_face[$r]}
    for c in $(seq 0 15); do
      [ "${line:$c:1}" = "#" ] && dot "$c" "$r"
    done
  done
  echo "screenshot $out/main.png"
  echo "# 登録: pick 0x7621, 実行, then back with 戻る"
  button 6
  echo "click 112 152"
  button 4
  echo "screenshot $out/code-table.png"
  button 6
  echo "# 合成, 部分: the right half of 外 as the area, its block over the edit grid"
  button 1
  button 3
  echo "click 184 120"
  echo "click 232 360"
  echo "move 424 120"
  echo "screenshot $out/compose.png"
  for _ in 1 2 3; do
    echo "press right"
    echo "release right"
  done
  button 1
  echo "# FILE: the name MYSET, 書込, then the FILE screen again to see it listed"
  button 9
  echo "click 200 376"
  echo "type MYSET"
  echo "key Enter"
  button 6
  button 8
  button 9
  echo "screenshot $out/file.png"
  button 9
} >"$work/session.txt"

(cd "$work" && "$bin" --headless session.txt --drive "A=$work/A" >"$work/transcript.txt")
grep -qx "exit 0" "$work/transcript.txt" || { cat "$work/transcript.txt"; exit 1; }
