#!/usr/bin/env bash
# The window as a user meets it, under Xvfb: clicks through the scaled window paint a dot and
# register it under 0x7621, the state file then holds it, and SIGTERM ends the program with 0.
# Usage: tests/window_session.sh PATH-TO-MIKERON. Exits 77 (skipped) without Xvfb or xdotool.
set -u
bin=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

display=120
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/out.log" ] && cat "$work/out.log"
  exit 1
}

Xvfb ":$display" -screen 0 1400x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
(cd "$work" && exec "$bin" --cg-state "$work/cg-state" >"$work/out.log" 2>&1) &
app_pid=$!

win=$(timeout 20 xdotool search --sync --name '^mikeron$' | head -n 1)
[ -n "$win" ] || fail "no window"
sleep 1  # start-up draws the screen

# The 640 x 400 screen fills the 1280 x 800 window at scale 2.
click() {
  xdotool mousemove --window "$win" $(($1 * 2)) $(($2 * 2))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.4
}
click 360 120  # a dot in edit cell (0, 0)
click 416 72   # 登録
click 112 152  # code 0x7621
click 296 72   # 実行

for _ in $(seq 50); do
  [ -s "$work/cg-state" ] && break
  sleep 0.1
done
[ -s "$work/cg-state" ] || fail "the registered character was not kept"
first=$(od -An -tx1 -j2 -N1 "$work/cg-state" | tr -d ' ')
[ "$first" = 80 ] || fail "0x7621 starts with $first, not 80"

kill -TERM "$app_pid"
for _ in $(seq 30); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "SIGTERM did not end the program"
wait "$app_pid"
status=$?
app_pid=
[ "$status" = 0 ] || fail "SIGTERM ended the program with $status"
echo "passed"
