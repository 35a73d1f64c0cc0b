#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures mikeron-fnt's text command against iconv in one run: a 26 MB Shift-JIS document
# (time and peak memory) and 1,000 small documents into a folder against a shell loop of iconv.
# Prints one row a figure, in the form of scripts/bench.sh. Needs hyperfine, GNU time, python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" hyperfine time
. "$root/scripts/bench-tools.sh"
bench_build bench-fnt mikeron-fnt
fnt=$build/mikeron-fnt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Japanese text as PC-98 documents have it: JIS X 0208 kana and kanji, some ASCII and
# half-width katakana, CR LF; 26 MB, the same every run.
/usr/bin/python3 -B - "$root/scripts" <<'PY'
import random
import sys
sys.path.insert(0, sys.argv[1])
from sjis_document import document
random.seed(1)
words = [b'PC-98 ', b'MS-DOS ', b'1990 ', b'(c) ', b'\xb1\xb2\xb3 ']
out = document(26 * 1000 * 1000, words)
open('big.txt', 'wb').write(out)
# 1,000 documents of 2,000 bytes or so, cut at line ends.
lines = out[:2_400_000].split(b'\r\n')
import os
os.mkdir('small')
doc, n = bytearray(), 0
for line in lines:
    doc += line + b'\r\n'
    if len(doc) >= 2000 and n < 1000:
        open('small/D%04d.TXT' % n, 'wb').write(doc)
        doc, n = bytearray(), n + 1
PY
mkdir -p out outi

hyperfine -N -w 2 -r 15 --export-json big.json \
  "$fnt text big.txt big.out" "iconv -f CP932 -t UTF-8 big.txt -o big.ref" >/dev/null 2>&1
cmp -s big.out big.ref || { echo "bench-fnt-text: the outputs differ" >&2; exit 1; }
read -r ms_fnt ms_iconv < <(medians big.json)
row "text, 26 MB Shift-JIS document" "$ms_fnt" iconv "$ms_iconv" ms 1.2
kb_fnt=$(/usr/bin/time -f %M "$fnt" text big.txt big.out 2>&1 >/dev/null | tail -1)
kb_iconv=$(/usr/bin/time -f %M iconv -f CP932 -t UTF-8 big.txt -o big.ref 2>&1 | tail -1)
awk -v m="$kb_fnt" -v r="$kb_iconv" 'BEGIN {
  printf "%-44s %9.1f MB  iconv %9.1f MB  goal <= 16 MB  %s\n", "peak memory of that text", m / 1024,
    r / 1024, (m <= 16 * 1024 ? "met" : "NOT MET") }'

hyperfine -S sh -w 1 -r 7 --export-json many.json \
  "$fnt text -o out small/*" \
  'for f in small/*; do iconv -f CP932 -t UTF-8 "$f" -o "outi/${f#small/}"; done' >/dev/null 2>&1
read -r ms_many ms_loop < <(medians many.json)
row "text -o, 1,000 small documents" "$ms_many" "iconv loop" "$ms_loop" ms 1
