// SPDX-License-Identifier: MIT
// The console: only the escapes that switch the function-key guide line are understood.
#include <cstring>

#include "platform/tx.h"

// The program writes no other console text, so everything else is dropped rather than shown:
// the host's standard output belongs to the headless transcript.
void con_write(const char* s) {
  for (const char* p = s; (p = std::strchr(p, '\x1b')) != nullptr; p++) {
    if (std::strncmp(p, "\x1b[>1h", 5) == 0) Tx.fkey_line = false;
    if (std::strncmp(p, "\x1b[>1l", 5) == 0) Tx.fkey_line = true;
  }
}
