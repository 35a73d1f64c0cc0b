#!/bin/sh
# SPDX-License-Identifier: MIT
# The undo history's figures: an undo of a stroke against the stroke itself (goal at most 1x),
# what recording adds to a stroke's CPU (goal at most 5 %), and the size of the history file
# after 10,000 steps (goal at most 10 MB), of registrations and of undos and redos of a
# deletion of all 188 characters (the largest step there is).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIKERON_TESTS=OFF >/dev/null
cmake --build "$build" -j8 --target bench_history mikeron >"$build/bench-history-build.log" 2>&1 ||
  { cat "$build/bench-history-build.log"; exit 1; }
out=$("$build/bench_history" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null)
echo "$out" | awk -F, '
  /^"BM_Stroke"/ { stroke = $4 }
  /^"BM_UndoAndRedoStroke"/ { undo = $4 / 2 }
  /^"BM_RecordStroke"/ { record = $4 }
  END {
    if (stroke == "" || undo == "" || record == "" || stroke == 0) { print "bench-history: no result"; exit 1 }
    printf "undo of a stroke %.1f us, the stroke %.1f us, ratio %.2fx (goal <= 1x)\n", undo / 1000, stroke / 1000, undo / stroke
    printf "recording a stroke %.2f us, %.2f %% of the stroke (goal <= 5 %%)\n", record / 1000, 100 * record / stroke
  }'

# 10,000 steps through the program, on the headless machine, in a directory of RAM (the size is
# the figure, not the disk's syncs).
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  # Registrations of one code, its dot set and cleared in turn.
  for i in $(seq 5000); do
    printf 'click 360 120\nclick 416 72\nclick 120 152\nclick 296 72\nclick 416 72\n'
    printf 'rclick 360 120\nclick 416 72\nclick 120 152\nclick 296 72\nclick 416 72\n'
  done
} >"$work/register.txt"
(cd "$work" && "$build/mikeron" --headless register.txt --cg-state "$work/a/cg-state" >/dev/null)
LC_ALL=C awk 'BEGIN { for (i = 0; i < 188; i++) { printf "%c%c", 118 + int(i / 94), 33 + i % 94
  for (b = 0; b < 32; b++) printf "%c", (i * 7 + b * 13) % 255 + 1 } }' >"$work/full.st"
mkdir -p "$work/b" && cp "$work/full.st" "$work/b/cg-state"
{
  printf 'click 480 72\nclick 224 72\nclick 352 72\nclick 480 72\n'  # 抹消 一括 実行 戻る
  for i in $(seq 4999); do printf 'hostkey ctrl+z\nhostkey ctrl+y\n'; done
  printf 'hostkey ctrl+z\n'
} >"$work/all.txt"
(cd "$work" && "$build/mikeron" --headless all.txt --cg-state "$work/b/cg-state" >/dev/null)
for d in a b; do
  size=$(stat -c %s "$work/$d/cg-state.history")
  what=$([ $d = a ] && echo "10,000 registrations" || echo "10,000 steps of 188 codes")
  awk -v s="$size" -v w="$what" 'BEGIN {
    printf "history after %s: %.2f MB (goal <= 10 MB): %s\n", w, s / 1048576, s <= 10485760 ? "met" : "NOT MET" }'
done
