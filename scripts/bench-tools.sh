# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the measuring scripts that scripts/bench.sh runs share: their programs built for release
# in the benchmarks' build directory, and their figures printed one row a figure as bench.sh
# prints them. Source it with root set to the tree; it sets build (BUILD_DIR, else build-bench).
build=${BUILD_DIR:-$root/build-bench}

# bench_build NAME TARGET...: configured for release and built, the output in
# $build/NAME-build.log; where the build fails, that log and exit 2.
bench_build() {
  local name=$1
  shift
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIKERON_TESTS=OFF >/dev/null
  cmake --build "$build" -j8 --target "$@" >"$build/$name-build.log" 2>&1 || {
    cat "$build/$name-build.log" >&2
    exit 2
  }
}

# row FIGURE MIKERON REFERENCE-NAME REFERENCE UNIT GOAL-RATIO: the goal "-" is none.
row() {
  awk -v f="$1" -v m="$2" -v rn="$3" -v r="$4" -v u="$5" -v g="$6" 'BEGIN {
    ratio = r > 0 ? m / r : 0
    printf "%-44s %9.3f %-3s %-14s %9.3f %-3s %6.2fx  goal <= %sx  %s\n", f, m, u, rn, r, u, ratio, g,
      (g == "-" ? "(no goal)" : ratio <= g ? "met" : "NOT MET")
  }'
}
# The medians of hyperfine's JSON FILE, in ms, on one line in the order of its commands.
medians() { awk -F'"median": ' 'NF > 1 { split($2, a, ","); printf "%s ", a[1] * 1000 } END { print "" }' "$1"; }
