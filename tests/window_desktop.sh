#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as a desktop program, under Xvfb: an instant click (press and release in one host
# batch) opens every menu as a held one does; SIGINT and SIGTERM keep the state and end with the
# shell's 130 and 143; the close button ends at once with nothing unsaved, and else asks in the
# user's language, going back unless told to quit; the window has the icon of the installed
# ones (外) and the class "mikeron" that its desktop entry names, whatever the executable's name;
# the title follows the font file named at start and on the FILE screen; where no whole scale
# fills the screen well the window fills it, sharp, and a --scale too large comes down to one that
# fits, said in one line; with a window manager the title bar stays on the screen; libX11 keeps
# its compiled Compose table in our cache directory (not as root, where it takes none).
# Usage: tests/window_desktop.sh PATH-TO-MIKERON. Exits 77 (skipped) without Xvfb, xdotool,
# xwd or imagemagick.
set -u
bin=$1
. "$(dirname "$0")/window_support.sh"
needs Xvfb xdotool xwd convert compare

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
  window_shot "menu$p"
  same_picture "menu$p" "$x" 72
  stop_app
done

# A click at the screen pixel X Y, made as a host that sends it in one batch.
click() {
  xdotool mousemove --window "$win" $(($1 * 2 + 1)) $(($2 * 2 + 1))
  sleep 0.2
  xdotool click 1
  sleep 0.4
}

# --- The icon and the class, also for a copy of the program under another name. ---
if command -v xprop >/dev/null; then
  mkdir -p "$work/other"
  cp "$bin" "$work/other/gaiji-editor"
  cp "$(dirname "$bin")/mikeron-window.so" "$work/other/"
  convert "$(dirname "$0")/../data/icons/mikeron-64.png" txt:- |
    awk 'NR > 1 { print substr($3, 2, 6) }' >"$work/icon.want"
  for b in "$bin" "$work/other/gaiji-editor"; do
    real_bin=$bin bin=$b
    start_app
    bin=$real_bin
    class=$(xprop -id "$win" WM_CLASS)
    [ "$class" = 'WM_CLASS(STRING) = "mikeron", "mikeron"' ] || fail "$b: $class"
    xprop -id "$win" -notype 32c _NET_WM_ICON | cut -d= -f2 | tr -d ' ' | tr ',' '\n' \
      >"$work/icon.prop"
    [ "$(head -n 2 "$work/icon.prop" | tr '\n' ' ')" = "64 64 " ] ||
      fail "$b: the icon is not 64 x 64: $(head -c 80 "$work/icon.prop")"
    tail -n +3 "$work/icon.prop" | awk '{ printf "%06X\n", $1 % 16777216 }' >"$work/icon.got"
    cmp -s "$work/icon.got" "$work/icon.want" || fail "$b: the icon is not data/icons/mikeron-64.png"
    stop_app
  done
else
  echo "icon and class: skipped (xprop is not installed)"
fi

# --- The title: the name given at start, then the one typed on the FILE screen. ---
title_is() {
  local t
  t=$(xdotool getwindowname "$win")
  [ "$t" = "$1" ] || fail "$2: the title is '$t', not '$1'"
}
start_app KANA
title_is "mikeron - KANA.FNT" "started on KANA"
stop_app
start_app
title_is "mikeron" "started on no file"
xdotool windowfocus --sync "$win"
click 608 72   # FILE
click 320 376  # the file name
xdotool type --delay 50 'sub\漢'
xdotool key Return
sleep 0.6
title_is 'mikeron - A:\SUB\漢.FNT' "a name typed on the FILE screen, as the program joins it"
stop_app

# --- The scale on a 1366 x 768 laptop. ---
start_x 1366x768
run_headless "move 639 399
screenshot laptop.png"
start_app
[ "$(geometry)" = 1228x768 ] || fail "a 1366 x 768 screen opens $(geometry), not 1228 x 768"
xdotool mousemove --window "$win" 1227 767
sleep 0.6
xwd -id "$win" -silent | convert xwd:- -fill black -draw "rectangle 1204,733 1227,767" \
  "PNG24:$work/laptop.window.png" || fail "no picture of the window"
stop_app
# Nearest pixels up to scale 2, then reduced smoothly: the window's picture is that, and far from
# a smooth enlargement of the screen, whose dots would all be blurred.
reference() {
  convert "$work/headless/laptop.png" "$@" -fill black -draw "rectangle 1204,733 1227,767" \
    "PNG24:$work/laptop.$1.png"
}
reference -sample 1280x800! -filter Triangle -resize 1228x768!
reference -filter Triangle -resize 1228x768!
error_of() {
  compare -metric RMSE "$work/laptop.window.png" "$work/laptop.$1.png" null: 2>&1 |
    sed 's/.*(\([0-9.e-]*\)).*/\1/'
}
sharp=$(error_of -sample) soft=$(error_of -filter)
awk -v s="$sharp" -v b="$soft" 'BEGIN { exit !(s < 0.03 && s * 3 < b) }' ||
  fail "the 1228 x 768 picture is not the sharp one: error $sharp to it, $soft to a blurred one"

# --scale 3 does not fit: the window opens at 1 and says so in one line.
start_app --scale 3
[ "$(geometry)" = 640x400 ] || fail "--scale 3 on 1366 x 768 opens $(geometry), not 640 x 400"
[ "$(grep -c . "$work/out.log")" = 1 ] && grep -q -- "--scale 3 does not fit" "$work/out.log" ||
  fail "--scale 3 on 1366 x 768 says: $(cat "$work/out.log")"
stop_app
# --scale 1 fits: exact, and nothing said.
start_app --scale 1
[ "$(geometry)" = 640x400 ] || fail "--scale 1 opens $(geometry), not 640 x 400"
[ ! -s "$work/out.log" ] || fail "--scale 1 says: $(cat "$work/out.log")"
stop_app

# Under a window manager the window and its title bar fit the screen, and it cannot be made
# smaller than 640 x 400.
if command -v openbox >/dev/null && command -v xwininfo >/dev/null; then
  start_x 1366x768 wm
  start_app
  sleep 0.5
  eval "$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ { print "y=" $4 }
    /Absolute upper-left X/ { print "x=" $4 } /Width:/ { print "w=" $2 } /Height:/ { print "h=" $2 }')"
  [ "$y" -ge 10 ] && [ $((y + h)) -le 768 ] && [ $((x + w)) -le 1366 ] && [ "$x" -ge 0 ] ||
    fail "under openbox the window is at $x,$y, $w x $h: it or its title bar leaves the screen"
  [ "$h" -lt 768 ] && [ "$h" -gt 700 ] || fail "under openbox the window is $w x $h"
  xdotool windowsize --sync "$win" 300 200 2>/dev/null
  sleep 0.5
  [ "$(geometry)" = 640x400 ] || fail "the window was made $(geometry), below 640 x 400"
  stop_app
else
  echo "the window under a window manager: skipped (openbox or xwininfo is not installed)"
fi
start_x 1400x1000

# --- The compiled Compose table, kept in $XDG_CACHE_HOME/mikeron/compose for the next start. ---
as_user=()
if [ "$(id -u)" = 0 ]; then
  if command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    as_user=(runuser -u nobody --)
  else
    as_user=(skip)
  fi
fi
if [ "${as_user[0]:-}" != skip ]; then
  home=$work/home
  mkdir -p "$home" && chmod 755 "$work"
  [ -n "${as_user[*]}" ] && chown nobody "$home"
  start_user() {
    (cd "$home" && exec "${as_user[@]}" env HOME="$home" XDG_CACHE_HOME="$home/cache" \
      XDG_RUNTIME_DIR="$home" "$@" "$bin" --cg-state "$home/cg-state" >"$work/out.log" 2>&1) &
    app_pid=$!
    wait_window
  }
  for run in first second; do
    start_user env -u XCOMPOSECACHE
    stop_app
    [ "$status" = 143 ] || fail "the $run start as a user ended with $status"
    [ -n "$(ls "$home/cache/mikeron/compose" 2>/dev/null)" ] ||
      fail "after the $run start no compiled table is kept in $home/cache/mikeron/compose"
  done
  [ "$(stat -c %a "$home/cache/mikeron/compose")" = 700 ] || fail "the Compose cache is not 700"
  # A directory the user names is theirs: ours is not made.
  rm -rf "$home/cache/mikeron/compose"
  start_user env XCOMPOSECACHE="$home/theirs"
  stop_app
  [ ! -e "$home/cache/mikeron/compose" ] || fail "XCOMPOSECACHE named, and ours was made"
else
  echo "the Compose cache: skipped (root, and no runuser to start as nobody)"
fi

# --- Signals: the state is kept and the status is the shell's. ---
for sig in INT:130 TERM:143 HUP:129; do
  start_app
  register_a_dot
  kill -"${sig%:*}" "$app_pid"
  wait_end
  [ "$status" = "${sig#*:}" ] || fail "SIG${sig%:*} ends the program with $status, not ${sig#*:}"
  state_kept "SIG${sig%:*}"
done

# --- The close button, as a window manager sends it (Alt+F4 in openbox). ---
if command -v openbox >/dev/null && command -v xwininfo >/dev/null; then
  start_x 1400x1000 wm
  # The dialog of the close button, by its title; empty when there is none.
  dialog() {
    xwininfo -root -tree | awk -v t="\"$1\":" 'index($0, t) { print $1; exit }'
  }
  close_window() {
    xdotool windowfocus --sync "$win"
    xdotool key alt+F4
    sleep 1
  }
  # Nothing unsaved: the window closes at once, with 0.
  start_app
  close_window
  wait_end
  [ "$status" = 0 ] || fail "the close button with nothing unsaved ends with $status"

  # Unsaved: it asks; Escape and Return go back, the left button quits.
  start_app
  register_a_dot
  for key in Escape Return; do
    close_window
    d=$(dialog "Quit mikeron?")
    [ -n "$d" ] || fail "the close button with unsaved changes asks nothing"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while asking"
    xdotool key --window "$d" "$key"
    sleep 0.6
    [ -z "$(dialog "Quit mikeron?")" ] || fail "$key leaves the dialog up"
    kill -0 "$app_pid" 2>/dev/null || fail "$key in the dialog ended the program"
  done
  # Still the editor's own screen: the next click works.
  click 608 72  # FILE
  click 608 72  # 終了: it asks in its own way, on row 24
  click 616 72  # away from the prompt, which waits
  close_window
  d=$(dialog "Quit mikeron?")
  [ -n "$d" ] || fail "the close button asks nothing the third time"
  # "Quit anyway" is the left button: the first pixel of the button row unlike the background.
  xwd -id "$d" -silent | convert xwd:- "PNG24:$work/dialog.png" || fail "no picture of the dialog"
  size=$(identify -format '%wx%h' "$work/dialog.png")
  row=$((${size#*x} - 28))
  bx=$(convert "$work/dialog.png" -crop "${size%x*}x1+0+$row" txt:- |
    awk 'NR == 2 { bg = $3 } NR > 2 && $3 != bg { split($1, a, ","); print a[1]; exit }')
  [ -n "$bx" ] || fail "no button in the dialog's row $row"
  xdotool mousemove --window "$d" $((bx + 8)) "$row" click 1
  wait_end
  [ "$status" = 0 ] || fail "quitting anyway ends with $status"
  state_kept "quitting anyway"

  # In Japanese where the user's language is Japanese.
  app_env=(LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES=)
  start_app
  app_env=()
  register_a_dot
  close_window
  d=$(dialog "mikeron の終了")
  [ -n "$d" ] || fail "the Japanese dialog is not there: $(xwininfo -root -tree | grep -i mikeron)"
  xdotool key --window "$d" Return
  sleep 0.6
  stop_app
  [ "$status" = 143 ] || fail "SIGTERM after the dialog ends with $status"
  state_kept "SIGTERM after the dialog"
else
  echo "the close button: skipped (openbox or xwininfo is not installed)"
fi

echo "passed"
