# SPDX-License-Identifier: MIT
# Starting an X server of our own, for the scripts and tests that open the real window.
# Source it, then: xvfb_start WIDTHxHEIGHT DIR. It sets xvfb_pid and exports DISPLAY; the server
# picks a free display number itself (-displayfd), so runs at the same time never collide. Its
# log is DIR/xvfb.log. Returns 1 (the log on standard error) when the server does not start.
xvfb_start() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$2/display" >"$2/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$2/display" ] && break
    sleep 0.05
  done
  if [ ! -s "$2/display" ]; then
    echo "Xvfb did not start" >&2
    cat "$2/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$2/display")"
}
