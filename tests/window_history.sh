#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window and the user's work, under Xvfb: two windows open on one state file at once
# each register a character, and the state file keeps both.
# Usage: tests/window_history.sh PATH-TO-MIKERON. Exits 77 (skipped) without Xvfb or xdotool.
set -u
bin=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

. "$(dirname "$0")/../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

xvfb_start 1400x1000 "$work" || fail "Xvfb did not start"
export SDL_AUDIODRIVER=dummy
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
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.4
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
for p in "${pids[@]}"; do wait "$p" || fail "a window ended with $?"; done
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
echo "passed"
