#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the built window under Xvfb for 10 seconds and reports its idle CPU use and peak memory.
# Usage: scripts/window-idle-check.sh [PATH-TO-MIKERON] [SCREENSHOT.png]
# Exit 0 when the goals are met (below one clock tick of CPU, under 20 MB, SIGTERM ending it
# with the status 143), else 1; 2 when it cannot run at all.
set -u

bin=${1:-$(dirname "$0")/../build/mikeron}
shot=${2:-}
seconds=10
goal_kb=$((20 * 1024))

if [ ! -x "$bin" ]; then
  echo "no mikeron at $bin (build it first)" >&2
  exit 2
fi
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing (Debian package xvfb)" >&2
  exit 2
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/xvfb.sh"
xvfb_start 1280x1024 "$work" || exit 2

# The user's own character-generator state is not touched: the state lives in the temporary
# directory, and so does drive A:.
(cd "$work" && exec env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  "$bin" --cg-state "$work/cg-state" >"$work/out.log" 2>&1) &
app_pid=$!

# Start-up (building the character generator, opening the window) is not idling: the count
# begins once the program has settled (no tick used in half a second, or 30 s have passed).
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
last=-1
for _ in $(seq 60); do
  sleep 0.5
  now=$(ticks_of "$app_pid")
  [ -z "$now" ] || [ "$now" = "$last" ] && break
  last=$now
done
if ! kill -0 "$app_pid" 2>/dev/null; then
  echo "mikeron ended during start-up:" >&2
  cat "$work/out.log" >&2
  exit 1
fi
start=$(ticks_of "$app_pid")
sleep "$seconds"
end=$(ticks_of "$app_pid")
hwm_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null)
if [ -z "$start" ] || [ -z "$end" ] || [ -z "$hwm_kb" ]; then
  echo "mikeron ended while it was measured:" >&2
  cat "$work/out.log" >&2
  exit 1
fi

if [ -n "$shot" ]; then
  if command -v xwd >/dev/null && command -v convert >/dev/null; then
    xwd -root -silent | convert xwd:- "$shot" && echo "screenshot: $shot"
  elif command -v import >/dev/null; then
    import -window root "$shot" && echo "screenshot: $shot"
  else
    echo "screenshot: skipped (neither xwd nor import is installed)"
  fi
fi

# SIGTERM ends the program at once with the shell's status for it, 143.
kill -TERM "$app_pid"
stop=timeout
for _ in $(seq 30); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    stop="exit $?"
    break
  fi
  sleep 0.1
done
[ "$stop" = timeout ] || app_pid=

ticks=$((end - start))
mb=$(awk -v kb="$hwm_kb" 'BEGIN { printf "%.1f", kb / 1024 }')
echo "idle cpu: $ticks ticks in $seconds s (goal: below 1)"
echo "peak memory: $mb MB (goal: under 20 MB)"
echo "on SIGTERM: $stop (goal: exit 143 within 3 s)"
status=0
[ "$stop" = "exit 143" ] || status=1
[ "$ticks" -lt 1 ] || status=1
[ "$hwm_kb" -lt "$goal_kb" ] || status=1
exit $status
