// SPDX-License-Identifier: MIT
// Built into the test-only program mikeron-faults: MIKERON_FAIL_CALL=n makes the n-th host call
// of the drive by which a save can fail (create, write, fsync, close, rename, and for an image
// pwrite and unlink) fail; with MIKERON_FAIL_KILL=1 that call kills the program instead.
#include <cstdlib>

#include "platform/dos_host.h"

static const bool Armed = [] {
  const char* n = std::getenv("MIKERON_FAIL_CALL");
  DosFailCall = n ? std::atoi(n) : 0;
  DosFailKills = std::getenv("MIKERON_FAIL_KILL") != nullptr;
  return true;
}();
