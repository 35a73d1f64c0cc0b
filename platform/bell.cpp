// SPDX-License-Identifier: MIT
// The bell: counted by the machine, sounded by the front end.
#include "platform/bell.h"

#include "platform/fe.h"

int BellCount;

void beep() {
  BellCount++;
  Fe->bell();
}
