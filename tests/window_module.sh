#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window front end is a module of its own: the executable maps no SDL, finds the module
# beside itself and where cmake --install puts it, and a missing or broken module ends the run
# with one clear line. Usage: tests/window_module.sh PATH-TO-MIKERON BUILD-DIR
set -u
bin=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAILED: $*"
  status=1
}

if ldd "$bin" | grep -qi sdl; then fail "the executable links SDL: $(ldd "$bin" | grep -i sdl)"; fi

# A window run that cannot reach any display: the module is loaded, then SDL says no display.
# Prints the exit status and standard error.
run_window() {
  (cd "$work" && env -u WAYLAND_DISPLAY DISPLAY=:nowhere SDL_VIDEODRIVER=x11 \
    "$1" --cg-state "$work/cg-state" 2>"$work/err"; echo "status $?")
  cat "$work/err"
}

mkdir -p "$work/alone"
cp "$bin" "$work/alone/mikeron"
out=$(run_window "$work/alone/mikeron")
lines=$(grep -c . "$work/err")
case "$out" in
  "status 1"*"window front end"*"mikeron-window.so"*) ;;
  *) fail "no module: want status 1 and a message naming the module, got: $out" ;;
esac
[ "$lines" = 1 ] || fail "no module: want one line of error, got $lines: $out"

# A file of that name that is no module.
echo "not a module" >"$work/alone/mikeron-window.so"
out=$(run_window "$work/alone/mikeron")
lines=$(grep -c . "$work/err")
case "$out" in
  "status 1"*"cannot load the window front end"*) ;;
  *) fail "broken module: want status 1 and 'cannot load', got: $out" ;;
esac
[ "$lines" = 1 ] || fail "broken module: want one line of error, got $lines: $out"

# Beside the executable (the build tree) and installed: both reach SDL, which finds no display.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
for b in "$bin" "$work/prefix/bin/mikeron"; do
  out=$(run_window "$b")
  case "$out" in
    "status 1"*"cannot open a window"*) ;;
    *) fail "$b: want the module loaded and 'cannot open a window', got: $out" ;;
  esac
done
[ -f "$work/prefix/lib/mikeron/mikeron-window.so" ] || fail "the module is not installed in lib/mikeron"

[ $status = 0 ] && echo "window module: ok"
exit $status
