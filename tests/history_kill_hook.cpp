// SPDX-License-Identifier: MIT
// Built into the test-only program mikeron-faults: MIKERON_KILL_AT=n kills the program at the
// n-th host call by which a write of the state file or its history can be cut short.
#include <cstdlib>

#include "gaiji/kill_points.h"

static const bool Armed = [] {
  const char* n = std::getenv("MIKERON_KILL_AT");
  KillAtCall = n ? std::atoi(n) : 0;
  return true;
}();
