// SPDX-License-Identifier: MIT
// The null front end: no input and no output; the machine's services run as they are.
#include <cstdlib>

#include "platform/fe.h"

static void null_poll() {}
static void null_exit(int code) {
  std::exit(code);
}
static void null_bell() {}

const FrontEnd NullFrontEnd = {null_poll, null_exit, null_bell};
const FrontEnd* Fe = &NullFrontEnd;
