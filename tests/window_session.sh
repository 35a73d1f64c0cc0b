#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as a user meets it, under Xvfb. A whole piece of work through the scaled window
# (a dot painted, registered as 0x7621, the FILE screen, a name typed, 書込, 終了) saves the file
# byte for byte as the headless machine does, and the window then shows what the headless
# machine's screenshot shows. The window opens at a scale that fits the screen, --scale and
# --aspect size it, F11 and Alt+Enter fill the screen and come back (under a window manager),
# and SIGTERM ends the program with the shell's 143.
# Usage: tests/window_session.sh PATH-TO-MIKERON. Exits 77 (skipped) without Xvfb or xdotool.
set -u
bin=$1
. "$(dirname "$0")/window_support.sh"
needs Xvfb xdotool
app_cwd=FONTS
[ -n "$have_shot" ] ||
  echo "screenshot comparisons: skipped (xwd or imagemagick's convert is not installed)"

# --- A piece of work, at scale 2: the 640 x 400 screen fills the 1280 x 800 window. ---
start_x 1400x1000
start_app
[ "$(geometry)" = 1280x800 ] || fail "a 1400 x 1000 screen opens $(geometry), not 1280 x 800"
scale=2  # of the window in use
click() {
  xdotool mousemove --window "$win" $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2))
  sleep 0.2
  tap
}
headless_script="click 360 120
click 416 72
click 112 152
click 296 72
click 416 72
click 608 72
click 320 376
type myset
key Enter
click 416 72
move 639 399
screenshot saved.png
click 608 72"
register_a_dot
click 608 72   # FILE
click 320 376  # the file name
xdotool type --delay 50 myset
xdotool key Return
sleep 0.4
click 416 72  # 書込
xdotool mousemove --window "$win" $((639 * 2 + 1)) $((399 * 2 + 1))
sleep 0.6
window_shot saved
click 608 72  # 終了: nothing is unsaved, so the program ends
wait_end 0
cp "$work/run/FONTS/MYSET.FNT" "$work/window.fnt" 2>/dev/null || fail "MYSET.FNT was not written"
state_kept "after 終了"

# The same steps on the headless machine.
run_headless "$headless_script"
cmp "$work/window.fnt" "$work/headless/FONTS/MYSET.FNT" || fail "the window saved another file"
{ printf '\x76\x21\x80'; head -c 31 /dev/zero; } >"$work/expected.fnt"
cmp "$work/window.fnt" "$work/expected.fnt" ||
  fail "MYSET.FNT is not the one record of 0x7621: $(od -An -tx1 "$work/window.fnt")"

same_picture saved 639 399

# --- A compose pick where the host cannot warp the pointer (as under Wayland): the program's
# moves and ranges hold, relative motion moves the pointer from where the program put it, and
# the host has the pointer back once the pick is done. ---
start_x 1400x1000
MIKERON_NO_WARP=1 start_app
xdotool windowfocus --sync "$win"
click 96 72   # 合成
click 224 72  # 部分: the pointer goes to reference cell (0, 0), held in the reference grid
xdotool mousemove_relative 32 32  # one cell right and down, at scale 2
sleep 0.3
tap  # the first corner, cell (1, 1)
xdotool mousemove_relative 64 32
sleep 0.3
tap  # the second corner, cell (3, 2): the pointer goes to edit cell (0, 0)
sleep 0.3
window_shot picked
tap  # the area goes to edit cell (0, 0): the pick is done
click 96 72  # 戻る, where the host's own pointer is
xdotool mousemove --window "$win" $((639 * 2 + 1)) $((399 * 2 + 1))
sleep 0.6
window_shot after
stop_app 143
run_headless "click 96 72
click 224 72
click 56 136
click 88 152
screenshot picked.png
click 360 120
click 96 72
move 639 399
screenshot after.png"
same_picture picked 360 120
same_picture after 639 399

# --- Sizes. ---
start_x 1366x768
start_app
[ "$(geometry)" = 1228x768 ] || fail "a 1366 x 768 screen opens $(geometry), not 1228 x 768"
stop_app 143

# Each size shows the main screen as the headless machine does: at scale 3 every dot three
# pixels, at 4:3 the lines repeated evenly (and scaled back by nearest pixels).
run_headless "move 639 399
screenshot start.png"
start_x 2000x1300
start_app --scale 3
[ "$(geometry)" = 1920x1200 ] || fail "--scale 3 opens $(geometry), not 1920 x 1200"
xdotool mousemove --window "$win" $((639 * 3 + 1)) $((399 * 3 + 1))
sleep 0.6
window_shot start
stop_app 143
same_picture start 639 399

start_x 1400x1000
start_app --aspect 4:3
[ "$(geometry)" = 1280x960 ] || fail "--aspect 4:3 opens $(geometry), not 1280 x 960"
xdotool mousemove --window "$win" 1279 959
sleep 0.6
window_shot start
stop_app 143
same_picture start 639 399

# --- Full screen, which a window manager grants; the keys never reach the program: typed in
# the middle of a file name, they leave it whole. The name has a kanji, typed as text. ---
if command -v openbox >/dev/null; then
  start_x 1366x768 wm
  start_app --scale 1
  xdotool windowfocus --sync "$win"
  scale=1
  click 608 72   # FILE
  click 320 376  # the file name
  xdotool type --delay 50 a漢
  before=$(geometry)
  xdotool key F11
  sleep 0.6
  [ "$(geometry)" = 1366x768 ] || fail "F11 gives $(geometry), not the whole 1366 x 768 screen"
  xdotool key F11
  sleep 0.6
  [ "$(geometry)" = "$before" ] || fail "F11 again gives $(geometry), not $before"
  xdotool key alt+Return
  sleep 0.6
  [ "$(geometry)" = 1366x768 ] || fail "Alt+Enter gives $(geometry), not the whole screen"
  xdotool key alt+Return
  sleep 0.6
  [ "$(geometry)" = "$before" ] || fail "Alt+Enter again gives $(geometry), not $before"
  xdotool type --delay 50 c
  run_headless "click 608 72
click 320 376
type a漢c
screenshot typed.png"
  same_picture_soon typed 320 376 224 368  # the pointer, and the name's blinking cursor
  stop_app 143
else
  echo "full screen: skipped (openbox is not installed)"
fi
echo "passed"
