#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window and the user's work, under Xvfb: two windows open on one state file at once
# each register a character, and the state file keeps both; a stroke painted in the window is
# undone by Ctrl+Z and redone by Ctrl+Y and Ctrl+Shift+Z, the window showing what the headless
# machine shows for the same keys.
# Usage: tests/window_history.sh PATH-TO-MIKERON. Exits 77 (skipped) without Xvfb or xdotool.
set -u
bin=$1
. "$(dirname "$0")/window_support.sh"
needs Xvfb xdotool
show_logs() {
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
}

start_x 1400x1000
mkdir -p "$work/state" "$work/a" "$work/b"

# Starts a window at scale 1 on the shared state file, with its left edge at X; sets win to it.
open_window() {
  local name=$1 x=$2 before
  before=$(xdotool search --name '^mikeron' 2>/dev/null | sort)
  (cd "$work/$name" && exec "$bin" --scale 1 --cg-state "$work/state/cg-state" \
    >"$work/$name.log" 2>&1) &
  pids+=($!)
  win=
  for _ in $(seq 100); do
    win=$(comm -13 <(echo "$before") <(xdotool search --name '^mikeron' 2>/dev/null | sort) |
      head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window for $name"
  xdotool windowmove "$win" "$x" 0
  sleep 1  # start-up draws the screen
}

click() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.2
  tap
}

# Registers a dot in edit cell (C, 0) under code 0x7621 + C: the edit grid cleared (消去, 編集),
# the dot, 登録, the code, 実行, 登録.
register() {
  local w=$1 c=$2
  click "$w" 224 72
  click "$w" 288 72
  click "$w" $((360 + 16 * c)) 120
  click "$w" 416 72
  click "$w" $((120 + 32 * c)) 152
  click "$w" 296 72
  click "$w" 416 72
}

open_window a 0
win_a=$win
open_window b 700
win_b=$win
register "$win_a" 0
register "$win_b" 1
register "$win_a" 2
for p in "${pids[@]}"; do kill -TERM "$p"; done
# SIGTERM ends each with the shell's 143.
for p in "${pids[@]}"; do
  wait "$p"
  st=$?
  [ "$st" = 143 ] || fail "a window ended with $st"
done
pids=()

# 0x7621, 0x7622 and 0x7623 each hold the one dot of their registration.
for c in 0 1 2; do
  byte=$(od -An -tx1 -j$((34 * c + 2)) -N1 "$work/state/cg-state" | tr -d ' ')
  want=$(printf '%02x' $((0x80 >> c)))
  [ "$byte" = "$want" ] || fail "code 762$((c + 1)) starts with $byte, not $want: a window lost it"
done
for f in "$work/a.log" "$work/b.log"; do
  [ -s "$f" ] && fail "a window said something"
done

# --- One stroke, undone and redone by the window's keys. ---
if ! command -v xwd >/dev/null || ! command -v convert >/dev/null; then
  echo "undo in the window: skipped (xwd or imagemagick's convert is not installed)"
  echo "passed"
  exit 0
fi
rm -f "$work/state/cg-state"
open_window a 0
xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" 360 120
sleep 0.2
xdotool mousedown 1
for x in 376 392 408 424; do
  xdotool mousemove --window "$win" $x 136
  sleep 0.1
done
xdotool mouseup 1
sleep 0.3
shot() {
  xdotool mousemove --window "$win" 639 399
  sleep 0.6
  xwd -id "$win" -silent >"$work/$1.xwd" || fail "xwd could not read the window"
  convert "xwd:$work/$1.xwd" -fill black -draw "rectangle 627,382 639,399" \
    "PNG24:$work/$1.window.png" || fail "convert could not read the window's picture"
}
shot painted
xdotool key ctrl+z
shot undone
xdotool key ctrl+y
shot redone
xdotool key ctrl+z ctrl+shift+z
shot redone2
kill -TERM "${pids[0]}"
wait "${pids[0]}"
st=$?
[ "$st" = 143 ] || fail "the window ended with $st"
pids=()

printf '%s\n' "press left" "move 360 120" "move 376 136" "move 392 136" "move 408 136" \
  "move 424 136" "release left" "move 639 399" "screenshot painted.png" "hostkey ctrl+z" \
  "screenshot undone.png" "hostkey ctrl+y" "screenshot redone.png" >"$work/undo.txt"
(cd "$work/b" && "$bin" --headless "$work/undo.txt" >"$work/headless.log" 2>&1) ||
  fail "the headless machine failed"
for name in painted undone redone redone2; do
  from=$name
  [ $name = redone2 ] && from=redone
  convert "$work/b/$from.png" -fill black -draw "rectangle 627,382 639,399" \
    "PNG24:$work/$name.headless.png" || fail "convert could not read $from.png"
  diff=$(compare -metric AE "$work/$name.window.png" "$work/$name.headless.png" null: 2>&1)
  [ "$diff" = 0 ] || fail "$name: the window shows $diff pixels unlike the headless machine"
done
cmp -s "$work/b/painted.png" "$work/b/undone.png" && fail "the stroke was not undone"
echo "passed"
