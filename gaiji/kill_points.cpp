// SPDX-License-Identifier: MIT
// Test-only crash points in the host writes of the state file and its history.
#include "gaiji/kill_points.h"

#include <signal.h>
#include <unistd.h>

int KillAtCall;

bool kill_point_due() {
  return KillAtCall > 0 && --KillAtCall == 0;
}

void kill_now() {
  raise(SIGKILL);
  _exit(137);
}
