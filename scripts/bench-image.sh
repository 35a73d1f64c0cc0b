#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures drives over disk images against drives over host directories in one run: 書込 and
# 読込 of 188 codes into a 2HD floppy image against the same into a directory, and the start of
# the headless machine with a 40 MB hard-disk image (HDI, FAT16) as its drive against the same
# start on a directory. Prints one row a figure, in the form of scripts/bench.sh. Needs
# hyperfine, mtools, dosfstools.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" hyperfine mtools dosfstools
. "$root/scripts/bench-tools.sh"
bench_build bench-image mikeron
bin=$build/mikeron
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state MTOOLS_SKIP_CHECK=1
mkdir -p "$HOME" dir

# The 188 codes, and a session of 100 書込 or 読込 (or the same moves without them).
LC_ALL=C awk 'BEGIN { for (i = 0; i < 188; i++) { printf "%c%c", 118 + int(i / 94), 33 + i % 94
  for (b = 0; b < 32; b++) printf "%c", (i * 7 + b * 13) % 255 + 1 } }' >codes.st
ops=100
for kind in save load empty; do
  {
    echo "click 608 72"
    for _ in $(seq $ops); do
      case $kind in
        save) echo "click 416 72" ;;
        load) echo "click 480 72" ;;
        empty) printf 'move 20 380\nmove 21 380\nmove 20 380\n' ;;
      esac
    done
  } >"$kind.txt"
done
truncate -s 1261568 GAME.HDM
/usr/sbin/mkfs.fat -S 1024 -s 1 -F 12 -r 192 -M 0xFE -g 2/8 -f 2 GAME.HDM >/dev/null
"$bin" --headless save.txt --drive A=GAME.HDM --cg-state codes.st BENCH >/dev/null
"$bin" --headless save.txt --drive A=dir --cg-state codes.st BENCH >/dev/null
session() { echo "$bin --headless $1 --drive A=$2 BENCH"; }
hyperfine -N -w 3 -r 20 --export-json files.json \
  "$(session save.txt GAME.HDM)" "$(session load.txt GAME.HDM)" "$(session empty.txt GAME.HDM)" \
  "$(session save.txt dir)" "$(session load.txt dir)" "$(session empty.txt dir)" >/dev/null 2>&1
read -r is il ie ds dl de < <(medians files.json)
per() { awk -v a="$1" -v b="$2" -v n="$ops" 'BEGIN { printf "%.4f", (a - b) / n }'; }
row "書込 of 188 codes into a 2HD image" "$(per "$is" "$ie")" "a directory" "$(per "$ds" "$de")" ms 2
row "読込 of 188 codes from a 2HD image" "$(per "$il" "$ie")" "a directory" "$(per "$dl" "$de")" ms 2

# A 40 MB hard disk: the IPL cylinder, the partition table, one FAT16 partition holding a tree
# of 200 files; the start checks every chain of it.
cyl=$((512 * 8 * 17))
truncate -s $((40 * 1024 * 1024)) part
/usr/sbin/mkfs.fat -S 512 -F 16 -g 8/17 part >/dev/null
for d in $(seq 10); do
  mmd -i part "::D$d"
  for f in $(seq 20); do head -c 4000 /dev/zero >"f$f"; done
  mcopy -i part f* "::D$d/"
done
python3 - "$cyl" <<'PY'
import struct, sys
cyl = int(sys.argv[1])
part = open('part', 'rb').read()
disk = bytearray(cyl)
disk[0] = 0xEB
e = 512
disk[e], disk[e + 1] = 0xA0, 0xA1
struct.pack_into('<H', disk, e + 10, 1)
struct.pack_into('<H', disk, e + 14, 1 + (len(part) + cyl - 1) // cyl - 1)
disk[e + 16:e + 32] = b'MS-DOS 6.20     '
disk += part
disk += bytes((-len(disk)) % cyl)
head = bytearray(4096)
struct.pack_into('<8I', head, 0, 0, 0, 4096, len(disk), 512, 17, 8, len(disk) // cyl)
open('DOS.HDI', 'wb').write(head + disk)
PY
echo "state s.txt" >one.txt
hyperfine -N -w 10 -r 100 --export-json start.json \
  "$bin --headless one.txt --drive C=DOS.HDI" "$bin --headless one.txt --drive C=dir" >/dev/null 2>&1
read -r hi hd < <(medians start.json)
row "start on a 40 MB hard-disk image" "$hi" "on a directory" "$hd" ms 1.2
