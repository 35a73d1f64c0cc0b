#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures mikeron side by side with its references in one run and prints each figure, the
# reference's figure, the ratio and the goal: the window against gbdfed on a BDF made from
# Shinonome (start to first drawn frame, CPU while the pointer moves over the grids, button press
# to the dot on screen, peak memory), the headless machine against /bin/true, 書込 and 読込
# against plain stdio; the installed program's start from the ROM installed with it against
# gbdfed's; ./scripts/start.sh in a fresh copy of the tree to its window against `cmake --build`
# of the same; then the frame-compose and ROM benchmarks and the window's idle check.
# Usage: scripts/bench.sh [RUNS]   (RUNS: starts of each window to take the median of; 9)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-9}
./scripts/install-deps.sh xvfb gbdfed hyperfine x11-utils

build=$root/build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIKERON_TESTS=OFF >/dev/null
if ! cmake --build "$build" -j"$(nproc)" --target mikeron mikeron_window xprobe pcf_to_bdf \
  stdio_ref bench_frame bench_cg_rom bench_fnt mikeron-fnt mikeron-rom >"$build/bench-build.log" 2>&1; then
  cat "$build/bench-build.log" >&2
  exit 2
fi
bin=$build/mikeron
probe=$build/xprobe

work=$(mktemp -d)
xvfb_pid=
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Nothing of the user's is read or written: the cache, the state, gbdfed's settings and the
# drive all live in the temporary directory.
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$HOME" "$work/drive"

. "$root/scripts/xvfb.sh"
xvfb_start 1920x1080 "$work" || exit 2

"$build/pcf_to_bdf" /usr/share/fonts/X11/misc/shnmk16.pcf.gz "$work/shnmk16.bdf"

results=()
# row FIGURE MIKERON REFERENCE-NAME REFERENCE UNIT GOAL-RATIO [lower|higher]
row() {
  results+=("$(awk -v f="$1" -v m="$2" -v rn="$3" -v r="$4" -v u="$5" -v g="$6" 'BEGIN {
    ratio = r > 0 ? m / r : 0
    printf "%-44s %9.3f %-3s %-14s %9.3f %-3s %6.2fx  goal <= %sx  %s\n", f, m, u, rn, r, u, ratio, g,
      (ratio <= g ? "met" : "NOT MET")
  }')")
  echo "${results[-1]}"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hwm_of() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# Starts one program and prints "PID WINDOW MS" once its window shows a picture.
start_mikeron() { (cd "$work/drive" && "$probe" first-frame "$bin" --cg-state "$work/cg-state"); }
start_gbdfed() { (cd "$work" && "$probe" first-frame gbdfed "$work/shnmk16.bdf"); }

# first_frames START NAME: one start of START (a start_ function) to warm what it caches, then
# RUNS of it and of gbdfed by turns, each a fresh process; their times in $work/NAME.ms and
# $work/g.ms.
first_frames() {
  "$1" | { read -r p _ _; kill "$p"; }
  : >"$work/$2.ms"
  : >"$work/g.ms"
  for _ in $(seq "$runs"); do
    "$1" | { read -r p _ ms; echo "$ms" >>"$work/$2.ms"; kill "$p"; }
    sleep 0.3
    start_gbdfed | { read -r p _ ms; echo "$ms" >>"$work/g.ms"; kill "$p"; }
    sleep 0.3
  done
}

# Start to first drawn frame, mikeron with its ROM cache warm.
first_frames start_mikeron m
row "start to first drawn frame (median)" "$(median <"$work/m.ms")" gbdfed "$(median <"$work/g.ms")" ms 0.6

# The same for the program as `cmake --install` puts it: it takes the ROM installed with it, so
# the fonts are hidden and no cache is there to help.
cmake --install "$build" --prefix "$work/inst" >/dev/null
mkdir -p "$work/nofonts"
start_installed() {
  (cd "$work/drive" && MIKERON_FONT_DIR="$work/nofonts" XDG_CACHE_HOME="$work/nocache" \
    "$probe" first-frame "$work/inst/bin/mikeron" --cg-state "$work/cg-state")
}
first_frames start_installed i
row "start to first frame, installed ROM (median)" "$(median <"$work/i.ms")" gbdfed "$(median <"$work/g.ms")" ms 0.9

# One session of each program for the rest: pointer motion, presses, memory.
read -r mpid mwin _ < <(start_mikeron)
pids+=("$mpid")
read -r gpid gwin _ < <(start_gbdfed)
pids+=("$gpid")
sleep 1
# gbdfed edits a glyph in a window of its own: a double click on the glyph 0x2122 opens it.
"$probe" click "$gwin" 112 226 2
sleep 1
gedit=$(xdotool search --name "Glyph Edit" | head -n 1)
[ -n "$gedit" ] || { echo "gbdfed opened no glyph editor" >&2; exit 1; }
sleep 0.5

# mikeron's screen in its window: where machine pixel (x, y) is.
read -r _ _ ww wh < <("$probe" geometry "$mwin")
scale=$(awk -v w="$ww" -v h="$wh" 'BEGIN { s = w / 640; if (h / 400 < s) s = h / 400; print s }')
mx() { awk -v s="$scale" -v w="$ww" -v x="$1" 'BEGIN { printf "%d", (w - 640 * s) / 2 + x * s }'; }
my() { awk -v s="$scale" -v h="$wh" -v y="$1" 'BEGIN { printf "%d", (h - 400 * s) / 2 + y * s }'; }

# CPU while the pointer moves over the grids: 8 s of motion at 250 Hz over both of mikeron's
# grids and over gbdfed's glyph grid.
motion_cpu() {  # PID WINDOW X0 Y0 X1 Y1: prints per cent of one CPU
  local t0 t1 s0 s1
  t0=$(ticks_of "$1")
  s0=$(date +%s.%N)
  "$probe" motion "$2" "$3" "$4" "$5" "$6" 8 250
  t1=$(ticks_of "$1")
  s1=$(date +%s.%N)
  awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s="$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')" \
    'BEGIN { printf "%.2f", 100 * t / hz / s }'
}
mcpu=$(motion_cpu "$mpid" "$mwin" "$(mx 40)" "$(my 120)" "$(mx 600)" "$(my 360)")
gcpu=$(motion_cpu "$gpid" "$gedit" 12 190 230 405)
row "CPU while the pointer moves over the grids" "$mcpu" gbdfed "$gcpu" % 0.7

# Button press to the dot on screen: 32 presses on empty cells, every other cell of the grid.
step=$(awk -v s="$scale" 'BEGIN { printf "%d", 32 * s }')
mpress=$("$probe" press "$mwin" "$(mx 376)" "$(my 136)" "$step" "$step" 32)
gpress=$("$probe" press "$gedit" 29 207 28 28 32)
row "button press to the dot on screen (median)" "$mpress" gbdfed "$gpress" ms 1

row "peak memory of the window (VmHWM)" "$(awk -v k="$(hwm_of "$mpid")" 'BEGIN { print k / 1024 }')" \
  gbdfed "$(awk -v k="$(hwm_of "$gpid")" 'BEGIN { print k / 1024 }')" MB 0.7

# A full repaint of a 1920 x 1080 window: each window in turn on top at that size, exposed whole
# 200 times, 20 ms apart; the program's CPU time (utime + stime) per repaint.
repaint_cpu() {  # PID WINDOW
  local t0 t1
  "$probe" resize "$2" 1920 1080
  sleep 1
  t0=$(ticks_of "$1")
  "$probe" expose "$2" 200 20
  sleep 0.3
  t1=$(ticks_of "$1")
  awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f", 1000 * t / hz / 200 }'
}
row "full repaint at 1920 x 1080 (CPU a repaint)" "$(repaint_cpu "$mpid" "$mwin")" gbdfed \
  "$(repaint_cpu "$gpid" "$gwin")" ms 1
kill "$mpid" "$gpid"

# Headless start to end of a one-line script, against /bin/true.
echo "state s.txt" >"$work/drive/one.txt"
(cd "$work/drive" && "$bin" --headless one.txt >/dev/null)
(cd "$work/drive" && hyperfine -N -w 20 -r 300 --export-json "$work/start.json" \
  "$bin --headless one.txt" /bin/true >/dev/null 2>&1)
read -r hs ts < <(awk -F'"median": ' 'NF > 1 { split($2, a, ","); printf "%s ", a[1] * 1000 } END { print "" }' \
  "$work/start.json")
row "headless start to end, one-line script" "$hs" /bin/true "$ts" ms 8

# 書込 and 読込 of 188 codes inside one headless session, minus a session that makes the same
# moves without the writes and reads; stdio writes and reads the same 6392 bytes.
LC_ALL=C awk 'BEGIN { for (i = 0; i < 188; i++) { printf "%c%c", 118 + int(i / 94), 33 + i % 94
  for (b = 0; b < 32; b++) printf "%c", (i * 7 + b * 13) % 255 + 1 } }' >"$work/drive/codes.st"
ops=100
{
  echo "click 608 72"
  for _ in $(seq $ops); do echo "click 416 72"; done
} >"$work/drive/save.txt"
{
  echo "click 608 72"
  for _ in $(seq $ops); do echo "click 480 72"; done
} >"$work/drive/load.txt"
{
  echo "click 608 72"
  for _ in $(seq $ops); do printf 'move 20 380\nmove 21 380\nmove 20 380\n'; done
} >"$work/drive/empty.txt"
# The first save makes BENCH.FNT, which every session then loads at start; no state file is
# kept, so that no write of it is counted.
session() { echo "$bin --headless $1 BENCH"; }
(cd "$work/drive" && "$bin" --headless save.txt --cg-state codes.st BENCH >/dev/null &&
  hyperfine -N -w 3 -r 30 --export-json "$work/files.json" "$(session save.txt)" \
    "$(session load.txt)" "$(session empty.txt)" >/dev/null 2>&1)
read -r ms_save ms_load ms_empty < <(awk -F'"median": ' 'NF > 1 { split($2, a, ","); printf "%s ", a[1] * 1000 } END { print "" }' \
  "$work/files.json")
read -r _ io_save _ io_load < <("$build/stdio_ref" "$work/drive" 300)
per() { awk -v a="$1" -v b="$2" -v n="$ops" 'BEGIN { printf "%.4f", (a - b) / n }'; }
row "save of 188 codes through 書込" "$(per "$ms_save" "$ms_empty")" "durable stdio" "$io_save" ms 1.5
row "load of 188 codes through 読込" "$(per "$ms_load" "$ms_empty")" stdio "$io_load" ms 2

# ./scripts/start.sh in a fresh copy of the tree, the packages present: from its start to the
# window's first frame, against `cmake --build` of the same targets in another fresh copy,
# configured beforehand as start.sh configures it, both with start.sh's parallel jobs.
# START_BUILDS (default 2) of each, taking turns at going first; the means.
copy_tree() {
  mkdir -p "$1"
  git -C "$root" ls-files -z -co --exclude-standard | (cd "$root" && xargs -0 cp --parents -d -t "$1")
}
: >"$work/s.ms"
: >"$work/b.ms"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}  # start.sh's own choice
plain_build() {
  local t0 t1
  copy_tree "$work/ref"
  (cd "$work/ref" && cmake -S . -B build -DMIKERON_TESTS=OFF -DMIKERON_BENCH=OFF >/dev/null)
  t0=$(date +%s%N)
  (cd "$work/ref" && cmake --build build -j"$jobs" >/dev/null)
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000)) >>"$work/b.ms"
  rm -rf "$work/ref"
}
start_script() {
  copy_tree "$work/fresh"
  XPROBE_TIMEOUT=900 "$probe" first-frame "$work/fresh/scripts/start.sh" |
    { read -r p _ ms; echo "$ms" >>"$work/s.ms"; kill "$p"; }
  sleep 0.3
  rm -rf "$work/fresh"
}
for i in $(seq "${START_BUILDS:-2}"); do
  if [ $((i % 2)) -eq 1 ]; then plain_build; start_script; else start_script; plain_build; fi
done
mean() { awk '{ s += $1 } END { print NR ? s / NR : 0 }'; }
row "start.sh in a fresh copy to the window" "$(mean <"$work/s.ms")" "cmake --build" "$(mean <"$work/b.ms")" ms 1.1

echo
echo "== all figures =="
printf '%s\n' "${results[@]}"
echo
echo "== frame compose, ROM build, idle =="
BUILD_DIR="$build" ./scripts/bench-frame-ratio.sh
"$build/bench_cg_rom" --benchmark_min_time=0.5 2>/dev/null | grep -E '^BM_'
"$build/bench_fnt" --benchmark_min_time=0.2 2>/dev/null | grep -E '^BM_'
echo
echo "== mikeron-fnt text against iconv =="
BUILD_DIR="$build" ./scripts/bench-fnt-text.sh
echo
echo "== drives over disk images against directories =="
BUILD_DIR="$build" ./scripts/bench-image.sh
echo
echo "== mikeron-fnt fonts and pages =="
BUILD_DIR="$build" ./scripts/bench-fnt-fonts.sh
echo
echo "== undo and the history =="
BUILD_DIR="$build" ./scripts/bench-history.sh
./scripts/window-idle-check.sh "$bin" || true
if [ -x scripts/bench-web.sh ]; then
  echo
  echo "== web =="
  ./scripts/bench-web.sh
fi
