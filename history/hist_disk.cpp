// SPDX-License-Identifier: MIT
// The history file beside the state file: the steps that changed the user codes.
#include "history/hist_step.h"

void hist_step_done(HistStep*) {}
void hist_step_undone(HistStep*, bool) {}
