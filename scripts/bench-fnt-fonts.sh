#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures mikeron-fnt's font and page outputs in one run: the .ttf export of 188 codes against
# fonttosfnt on the same set as a BDF, and the web page of a 100 KB document (its size, and its
# time against the plain conversion of the same document). Prints one row a figure, in the form
# of scripts/bench.sh. Needs hyperfine, fonttosfnt, python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" hyperfine
. "$root/scripts/bench-tools.sh"
bench_build bench-fnt mikeron-fnt
fnt=$build/mikeron-fnt
# In memory, so that the disk's syncs (mikeron-fnt syncs each output before its rename, as the
# editor does; fonttosfnt does not) leave the work alone; the figure on disk follows.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
disk=$(mktemp -d)
trap 'rm -rf "$work" "$disk"' EXIT
export XDG_CACHE_HOME=$work/cache
cd "$work"

# 188 codes of random dots (the worst case for the outlines), the same every run; a 100 KB
# document of kana, kanji (thousands of them, each a glyph of the page), ASCII, half-width
# katakana and gaiji, CR LF.
/usr/bin/python3 -B - "$root/scripts" <<'PY'
import random
import sys
sys.path.insert(0, sys.argv[1])
from sjis_document import document
random.seed(1)
out = b''
for row in (0x76, 0x77):
    for cell in range(0x21, 0x7F):
        out += bytes([row, cell]) + bytes(random.getrandbits(8) for _ in range(32))
open('SET.FNT', 'wb').write(out)
words = [b'PC-98 ', b'MS-DOS ', b'1990 ', b'(c) ', b'\xb1\xb2\xb3 ', b'\xeb\x9f', b'\xeb\xa0']
doc = document(100 * 1000, words)
open('doc.txt', 'wb').write(doc[:doc.rfind(b'\r\n', 0, 100 * 1000) + 2])
PY
"$fnt" export --unicode SET.FNT set.bdf
"$fnt" export SET.FNT gaiji.ttf
cp SET.FNT set.bdf "$disk/"

hyperfine -N -w 10 -r 150 --export-json ttf.json \
  "$fnt export SET.FNT set.ttf" "fonttosfnt -o set.otb set.bdf" >/dev/null 2>&1
read -r ms_ttf ms_otb < <(medians ttf.json)
row "export .ttf of 188 codes" "$ms_ttf" fonttosfnt "$ms_otb" ms 1
(cd "$disk" && hyperfine -N -w 3 -r 30 --export-json "$work/disk.json" \
  "$fnt export SET.FNT set.ttf" "fonttosfnt -o set.otb set.bdf" >/dev/null 2>&1)
read -r ms_ttf ms_otb < <(medians disk.json)
row "the same on disk (synced; fonttosfnt not)" "$ms_ttf" fonttosfnt "$ms_otb" ms -

"$fnt" text --html gaiji.ttf doc.txt doc.html
hyperfine -N -w 3 -r 20 --export-json html.json \
  "$fnt text --html gaiji.ttf doc.txt doc.html" "$fnt text doc.txt doc.out" >/dev/null 2>&1
read -r ms_html ms_text < <(medians html.json)
row "text --html, 100 KB document" "$ms_html" "plain text" "$ms_text" ms -
"$fnt" text --html gaiji.ttf --modern-text doc.txt modern.html
awk -v p="$(stat -c %s doc.html)" -v m="$(stat -c %s modern.html)" -v d="$(stat -c %s doc.txt)" \
  -v n="$(/usr/bin/python3 -c "print(len(set(open('doc.out', encoding='utf-8').read())))")" 'BEGIN {
  printf "%-44s %9.1f KB  (%d characters; --modern-text %.1f KB; document %.1f KB)\n",
    "size of that page", p / 1000, n, m / 1000, d / 1000 }'
