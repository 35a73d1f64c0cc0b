#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as a desktop program, under Xvfb: an instant click (press and release in one host
# batch) opens every menu as a held one does.
# Usage: tests/window_desktop.sh PATH-TO-MIKERON. Exits 77 (skipped) without Xvfb, xdotool,
# xwd or imagemagick.
set -u
bin=$1
for tool in Xvfb xdotool xwd convert compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

. "$(dirname "$0")/../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid= wm_pid= app_pid=
stop_x() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  xvfb_pid= wm_pid= app_pid=
}
cleanup() {
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/out.log" ] && cat "$work/out.log"
  exit 1
}

# A screen of the size given (WxH); with "wm", a window manager on it as on a desktop.
start_x() {
  stop_x
  xvfb_start "$1" "$work" || fail "Xvfb did not start"
  export SDL_AUDIODRIVER=dummy
  if [ "${2:-}" = wm ]; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 1
  fi
}

# Starts mikeron with the arguments given, in a fresh $work/run, and waits for its window.
start_app() {
  rm -rf "$work/run" && mkdir -p "$work/run"
  (cd "$work/run" && exec "$bin" --cg-state "$work/run/cg-state" "$@" >"$work/out.log" 2>&1) &
  app_pid=$!
  win=$(timeout 20 xdotool search --sync --name '^mikeron' | head -n 1)
  [ -n "$win" ] || fail "no window"
  sleep 1  # start-up draws the screen
}

# Waits for the program to end; its status in $status.
wait_end() {
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
  wait "$app_pid"
  status=$?
  app_pid=
}

# The window's picture now, as $work/NAME.window.png, with 12 x 17 screen pixels painted over
# at the X Y given (the pointer, which the headless screenshot leaves out); the headless
# screenshot $work/headless/NAME.png the same.
same_picture() {
  local name=$1 mask=()
  shift
  xwd -id "$win" -silent >"$work/$name.xwd" || fail "xwd could not read the window"
  convert "xwd:$work/$name.xwd" "PNG24:$work/$name.window.png" || fail "convert: $name"
  local size w h
  size=$(identify -format '%wx%h' "$work/$name.window.png")
  w=${size%x*} h=${size#*x}
  while [ $# -ge 2 ]; do
    mask+=(-fill black -draw "rectangle $(($1 * w / 640)),$(($2 * h / 400)) \
$((($1 + 12) * w / 640 - 1)),$((($2 + 17) * h / 400 - 1))")
    shift 2
  done
  convert "$work/$name.window.png" "${mask[@]}" "PNG24:$work/$name.window.png" &&
    convert "$work/headless/$name.png" -sample "$size!" "${mask[@]}" \
      "PNG24:$work/$name.headless.png" || fail "convert could not mask $name"
  local diff
  diff=$(compare -metric AE "$work/$name.window.png" "$work/$name.headless.png" null: 2>&1)
  [ "$diff" = 0 ] || fail "$name: the window shows $diff pixels unlike the headless screenshot"
}

# Runs the script on the headless machine in $work/headless.
run_headless() {
  rm -rf "$work/headless" && mkdir -p "$work/headless"
  printf '%s\n' "$1" >"$work/headless.txt"
  (cd "$work/headless" && "$bin" --headless "$work/headless.txt" >"$work/headless.log" 2>&1) ||
    fail "the headless machine failed: $(cat "$work/headless.log")"
}

# --- An instant click (xdotool click: press and release in one batch) on each menu of the bar
# opens it, as a click held on the headless machine does. ---
start_x 1400x1000
# Each menu from a fresh start, so that every click lands on the main screen.
for p in 0 1 2 3 4 5 6 7 8 9; do
  x=$((64 * p + 32))
  run_headless "click $x 72
screenshot menu$p.png"
  start_app
  xdotool mousemove --window "$win" $((x * 2 + 1)) $((72 * 2 + 1))
  sleep 0.3
  xdotool click 1
  sleep 0.6
  same_picture "menu$p" "$x" 72
  kill -TERM "$app_pid"
  wait_end
done

echo "passed"
