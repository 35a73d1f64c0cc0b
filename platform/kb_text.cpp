// SPDX-License-Identifier: MIT
// Whether the program reads typed text now, for the front ends' on-screen keyboards.
#include "platform/kb.h"

static bool TextWanted;

void kb_want_text(bool on) {
  TextWanted = on;
}

bool kb_text_wanted() {
  return TextWanted;
}
