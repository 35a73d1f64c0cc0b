// SPDX-License-Identifier: MIT
// The bell.
#pragma once

void beep();

// The machine's side: bells rung so far.
extern int BellCount;
