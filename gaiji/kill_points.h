// SPDX-License-Identifier: MIT
// Test-only crash points in the host writes of the state file and its history.
#pragma once

// The n-th host call by which such a write can be cut short (a write, a sync, a truncation, a
// rename) kills the program when this is n; 0 (the default) never. Set by the test build only.
extern int KillAtCall;
// True when this call is the one; the caller may do half of it first, then calls kill_now.
bool kill_point_due();
[[noreturn]] void kill_now();
