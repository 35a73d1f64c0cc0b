// SPDX-License-Identifier: MIT
// Seeded random sessions of the editor: moves, presses, releases, clicks on every menu and
// screen, keys and two-byte keys, written as a headless script.
#pragma once
#include <cstdint>
#include <string>

// A script of count input commands drawn from seed; the same seed gives the same script. With
// mark_every > 0 an output command `state mark-N.txt` follows every mark_every-th input, so
// that the marks a run wrote tell how far it got before the program ended.
std::string random_session(uint64_t seed, int count, int mark_every = 0);
