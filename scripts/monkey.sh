#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A long seeded random session: sessions of random moves, presses, releases, clicks on every
# menu, keys and two-byte keys, one after another on the same two drives and state file, until
# EVENTS input events reached the program (100,000 by default). Every session must end cleanly
# (no crash, no sanitizer report, no stall); afterwards no file outside the drive directories
# may have changed (the state file aside), every font file left on the drives is a whole set of
# records, and no temporary is left anywhere.
#   scripts/monkey.sh [EVENTS [SEED]]
# Uses the sanitizer build (build-asan) when there is one, else build; MIKERON_BUILD names
# another build directory. Keeps its directory only when something failed.
set -euo pipefail
cd "$(dirname "$0")/.."
EVENTS=${1:-100000}
SEED=${2:-1}
CHUNK=5000
MARK=100
B=${MIKERON_BUILD:-}
if [ -z "$B" ]; then
  if [ -d build-asan ]; then B=build-asan; else B=build; fi
fi
[ -f "$B/CMakeCache.txt" ] || cmake -S . -B "$B" -DMIKERON_TESTS=ON >/dev/null
cmake --build "$B" -j"$(nproc)" --target mikeron monkey_script >/dev/null
BIN=$PWD/$B/mikeron
GEN=$PWD/$B/monkey_script

R=$(mktemp -d "${TMPDIR:-/tmp}/mikeron-monkey-XXXXXX")
fail() {
  echo "monkey: FAILED: $*" >&2
  echo "monkey: left in $R" >&2
  exit 1
}

# The drives, with a set, a directory named 図表 (its last byte is a backslash's code), a file
# that is no font, and links that lead out of the drive; the world outside them.
mkdir -p "$R/A/FONTS" "$R/A/$(printf '\x90\x7d\x95\x5c')" "$R/B" "$R/outside/deep" "$R/st" \
  "$R/run" "$R/home"
printf 'v!%032d' 0 > "$R/A/MYSET.FNT"
printf 'w~%032d' 7 > "$R/A/FONTS/OLD.FNT"
echo "the user's notes" > "$R/A/NOTES.TXT"
printf 'v"%032d' 1 > "$R/outside/OUT.FNT"
echo "outside" > "$R/outside/deep/KEEP.FNT"
ln -s ../outside "$R/A/OUTDIR"
ln -s ../outside/OUT.FNT "$R/A/OUT.FNT"
ln -s "$R/outside/deep" "$R/B/DEEP"

# Everything but the drives, the sessions' own outputs and the state file.
snapshot() {
  (cd "$R" && find . \( -path ./A -o -path ./B -o -path ./run -o -path ./st/cg-state \) -prune \
    -o -printf '%p %y %m %s %l\n' | sort
   cd "$R" && find . \( -path ./A -o -path ./B -o -path ./run \) -prune -o -type f \
    ! -path ./st/cg-state -print0 | sort -z | xargs -0 -r sha256sum)
}
export HOME=$R/home XDG_STATE_HOME=$R/home/state XDG_CACHE_HOME=$R/home/cache
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# A first run with no input, so that the machine's own ROM cache is in place before the count.
: > "$R/run/script"
(cd "$R/run" && "$BIN" --headless script --drive A="$R/A" > /dev/null) || fail "the machine does not start"
before=$(snapshot)

delivered=0 sessions=0 ended=0 seed=$SEED
while [ "$delivered" -lt "$EVENTS" ]; do
  "$GEN" "$seed" "$CHUNK" "$MARK" > "$R/run/script"
  rm -f "$R"/run/mark-*.txt
  status=0
  (cd "$R/run" && "$BIN" --headless script --drive A="$R/A" --drive B="$R/B" --cwd 'A:\' \
    --cg-state "$R/st/cg-state" > out 2> err) || status=$?
  [ "$status" -eq 0 ] || fail "seed $seed: exit status $status: $(head -c 2000 "$R/run/err")"
  [ ! -s "$R/run/err" ] || fail "seed $seed: said on standard error: $(head -c 2000 "$R/run/err")"
  last=$(tail -n 1 "$R/run/out")
  if [ "$last" = "end of script" ]; then
    delivered=$((delivered + CHUNK))
  elif [ "$last" = "exit 0" ]; then
    delivered=$((delivered + MARK * $(find "$R/run" -name 'mark-*.txt' | wc -l)))
    ended=$((ended + 1))
  else
    fail "seed $seed: the session ended with '$last'"
  fi
  sessions=$((sessions + 1))
  seed=$((seed + 1))

  # Font files are whole records; no temporary is left, in the drives or beside the state.
  while IFS= read -r -d '' f; do
    size=$(stat -c %s "$f")
    [ $((size % 34)) -eq 0 ] || fail "seed $((seed - 1)): $f holds $size bytes, not whole records"
  done < <(find "$R/A" "$R/B" -name '*.FNT' -type f -print0)
  left=$(find "$R/A" "$R/B" \( -name '.*' -o -name '*.$$$' \) -print | head -5)
  [ -z "$left" ] || fail "seed $((seed - 1)): temporaries left: $left"
  others=$(find "$R/st" -mindepth 1 ! -name cg-state -print | head -5)
  [ -z "$others" ] || fail "seed $((seed - 1)): beside the state file: $others"
  if [ -e "$R/st/cg-state" ]; then
    [ "$(stat -c %s "$R/st/cg-state")" -eq 6392 ] || fail "the state file is not 6392 bytes"
  fi
done

after=$(snapshot)
[ "$before" = "$after" ] || fail "files outside the drives changed:
$(diff <(echo "$before") <(echo "$after") | head -20)"
echo "monkey: $delivered events in $sessions sessions (seeds $SEED-$((seed - 1)), $ended ended" \
  "by the program's own quit), on $BIN: no crash, no stall, nothing outside the drives changed"
rm -rf "$R"
