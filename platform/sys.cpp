// SPDX-License-Identifier: MIT
// The end of the program.
#include "platform/sys.h"

#include <cstdlib>

#include "platform/fe.h"
#include "platform/machine.h"

void sys_exit(int code) {
  machine_save_cg_state();
  Fe->exit(code);
  std::_Exit(code);  // a front end's exit does not return; this is only a guard
}
