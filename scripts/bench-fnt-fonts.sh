#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures mikeron-fnt's font and page outputs in one run: the .ttf export of 188 codes against
# fonttosfnt on the same set as a BDF, and the web page of a 100 KB document (its size, and its
# time against the plain conversion of the same document). Prints one row a figure, in the form
# of scripts/bench.sh. Needs hyperfine, fonttosfnt, python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
"$root/scripts/install-deps.sh" hyperfine
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIKERON_TESTS=OFF >/dev/null
cmake --build "$build" -j8 --target mikeron-fnt >"$build/bench-fnt-build.log" 2>&1 || {
  cat "$build/bench-fnt-build.log" >&2
  exit 2
}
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
/usr/bin/python3 - <<'PY'
import random
random.seed(1)
out = b''
for row in (0x76, 0x77):
    for cell in range(0x21, 0x7F):
        out += bytes([row, cell]) + bytes(random.getrandbits(8) for _ in range(32))
open('SET.FNT', 'wb').write(out)
chars = []
for cp in list(range(0x3041, 0x3094)) * 4 + list(range(0x4E00, 0x9FA0)):
    try:
        chars.append(chr(cp).encode('shift_jis'))
    except UnicodeEncodeError:
        pass
words = [b'PC-98 ', b'MS-DOS ', b'1990 ', b'(c) ', b'\xb1\xb2\xb3 ', b'\xeb\x9f', b'\xeb\xa0']
doc = bytearray()
while len(doc) < 100 * 1000:
    line = bytearray()
    for _ in range(random.randint(10, 40)):
        line += random.choice(words) if random.random() < 0.2 else random.choice(chars)
    doc += line + b'\r\n'
open('doc.txt', 'wb').write(doc[:doc.rfind(b'\r\n', 0, 100 * 1000) + 2])
PY
"$fnt" export --unicode SET.FNT set.bdf
"$fnt" export SET.FNT gaiji.ttf
cp SET.FNT set.bdf "$disk/"

row() {
  awk -v f="$1" -v m="$2" -v rn="$3" -v r="$4" -v u="$5" -v g="$6" 'BEGIN {
    ratio = r > 0 ? m / r : 0
    printf "%-44s %9.3f %-3s %-14s %9.3f %-3s %6.2fx  goal <= %sx  %s\n", f, m, u, rn, r, u, ratio, g,
      (g == "-" ? "(no goal)" : ratio <= g ? "met" : "NOT MET")
  }'
}
medians() { awk -F'"median": ' 'NF > 1 { split($2, a, ","); printf "%s ", a[1] * 1000 } END { print "" }' "$1"; }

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
