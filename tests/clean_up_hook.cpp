// SPDX-License-Identifier: MIT
// Built into the test-only program mikeron-faults: with MIKERON_CLEAN_AT_CREATE=1 the first
// temporary the atomic writer makes meets a clean-up of stale temporaries before its lock, as
// when another copy starts at that very moment.
#include <cstdlib>
#include <string>

#include "gaiji/atomic_file.h"

static void clean_up(const char* temp) {
  AtomicFileCreated = nullptr;
  std::string path = temp;
  path.resize(path.size() - std::string(".tmpXXXXXX").size());
  remove_stale_temporaries(path.c_str());
}

static const bool Armed = [] {
  if (std::getenv("MIKERON_CLEAN_AT_CREATE")) AtomicFileCreated = clean_up;
  return true;
}();
