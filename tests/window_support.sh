# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the tests of the real window share: an X server of their own (and a window manager where
# asked), mikeron started on it and its end awaited, the headless machine run beside it, and the
# window's picture against the headless screenshot. Source it with $bin set to the program; it
# makes $work and removes it, with every process it started, when the test ends.
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid= wm_pid= app_pid=
pids=()  # more programs of the test's own, killed with the X server
stop_x() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  xvfb_pid= wm_pid= app_pid=
  pids=()
}
cleanup() {
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT

# What a failure shows of the program's own words; a test may say more.
show_logs() {
  [ -f "$work/out.log" ] && cat "$work/out.log"
}
fail() {
  echo "FAILED: $*"
  show_logs
  exit 1
}

# Skips the test (77) where one of the tools named is not installed.
needs() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# A screen of the size given (WxH), on a display number that the X server picks itself; with
# "wm", a window manager on it as on a desktop.
start_x() {
  stop_x
  rm -f "$work/display"  # the last server's number must not be taken for the next one's
  xvfb_start "$1" "$work" || fail "Xvfb did not start"
  export SDL_AUDIODRIVER=dummy
  if [ "${2:-}" = wm ]; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 1
  fi
}

# Where a test sets app_cwd, the program and the headless machine start in that directory of
# drive A:, made in their own directories.
app_cwd=

# Waits for mikeron's window, as win, and for its first screen.
wait_window() {
  win=$(timeout 20 xdotool search --sync --name '^mikeron' | head -n 1)
  [ -n "$win" ] || fail "no window on $DISPLAY (X server: $(tail -n 3 "$work/xvfb.log"))"
  sleep 1  # start-up draws the screen
}

# Starts mikeron with the arguments given, in a fresh $work/run, with the NAME=VALUE entries of
# app_env in its environment, and waits for its window.
app_env=()
start_app() {
  local cwd=()
  [ -z "$app_cwd" ] || cwd=(--cwd "A:\\$app_cwd")
  rm -rf "$work/run" && mkdir -p "$work/run/$app_cwd"
  (cd "$work/run" && exec env ${app_env[@]+"${app_env[@]}"} "$bin" --cg-state "$work/run/cg-state" \
    ${cwd[@]+"${cwd[@]}"} "$@" >"$work/out.log" 2>&1) &
  app_pid=$!
  wait_window
}

# Waits for the program to end; its status in $status, which must be STATUS where one is given.
wait_end() {
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
  wait "$app_pid"
  status=$?
  app_pid=
  [ -z "${1:-}" ] || [ "$status" = "$1" ] || fail "the program ended with $status, not $1"
}

# SIGTERM, and the end as wait_end awaits it.
stop_app() {
  kill -TERM "$app_pid"
  wait_end "$@"
}

geometry() {
  xdotool getwindowgeometry "$win" | awk '/Geometry:/ { print $2 }'
}

# A press and a release of the left button where the pointer is, apart as a hand makes them.
tap() {
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.4
}

# A dot painted and registered as 0x7621, through the test's own click, not saved in any file.
register_a_dot() {
  click 360 120  # a dot in edit cell (0, 0)
  click 416 72   # 登録
  click 112 152  # code 0x7621
  click 296 72   # 実行
  click 416 72   # 登録 again: back to the main screen
}
# The state file keeps that dot: 0x7621's first byte is 80.
state_kept() {
  local first
  first=$(od -An -tx1 -j2 -N1 "$work/run/cg-state" 2>/dev/null | tr -d ' ')
  [ "$first" = 80 ] || fail "$1: the state file's 0x7621 starts with '$first', not 80"
}

# Runs the script on the headless machine, as the window ran, in $work/headless.
run_headless() {
  local cwd=()
  [ -z "$app_cwd" ] || cwd=(--cwd "A:\\$app_cwd")
  rm -rf "$work/headless" && mkdir -p "$work/headless/$app_cwd"
  printf '%s\n' "$1" >"$work/headless.txt"
  (cd "$work/headless" && "$bin" --headless "$work/headless.txt" ${cwd[@]+"${cwd[@]}"} \
    >"$work/headless.log" 2>&1) || fail "the headless machine failed: $(cat "$work/headless.log")"
}

if command -v xwd >/dev/null && command -v convert >/dev/null; then
  have_shot=1
else
  have_shot=
fi
# The window's picture now, kept as NAME.xwd.
window_shot() {
  [ -n "$have_shot" ] || return 0
  xwd -id "$win" -silent >"$work/$1.xwd" || fail "xwd could not read the window"
}
# The window's picture NAME is the headless screenshot, made as large by nearest pixels, pixel
# for pixel, but for 12 x 17 screen pixels at each X Y given: the pointer (which the headless
# screenshot leaves out) and any blinking cell (whose phase in the window is the clock's),
# painted over in both.
same_picture() {
  [ -n "$have_shot" ] || return 0
  local name=$1 mask=() size w h
  shift
  convert "xwd:$work/$name.xwd" "PNG24:$work/$name.window.png" ||
    fail "convert could not read the window's picture $name"
  size=$(identify -format '%wx%h' "$work/$name.window.png")
  w=${size%x*} h=${size#*x}
  while [ $# -ge 2 ]; do
    mask+=(-fill black -draw "rectangle $(($1 * w / 640)),$(($2 * h / 400)) \
$((($1 + 12) * w / 640 - 1)),$((($2 + 17) * h / 400 - 1))")
    shift 2
  done
  convert "$work/$name.window.png" "${mask[@]}" "PNG24:$work/$name.window.png" &&
    convert "$work/headless/$name.png" -sample "$size!" "${mask[@]}" \
      "PNG24:$work/$name.headless.png" || fail "convert could not mask the pictures of $name"
  local diff
  diff=$(compare -metric AE "$work/$name.window.png" "$work/$name.headless.png" null: 2>&1)
  [ "$diff" = 0 ] || fail "$name: the window shows $diff pixels unlike the headless screenshot"
}
# The same, for a window still running: its picture is taken again for up to three seconds
# until it matches, since a loaded machine may draw the last key's effect late.
same_picture_soon() {
  [ -n "$have_shot" ] || return 0
  for _ in $(seq 15); do
    window_shot "$1"
    (fail() { exit 1; }; same_picture "$@") >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  window_shot "$1"
  same_picture "$@"
}
