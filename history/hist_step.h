// SPDX-License-Identifier: MIT
// A step of the history as the ring and the history file hold it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum { HIST_TARGET_EDIT = 0, HIST_TARGET_REF = 1, HIST_TARGET_USER = 2 };

// One thing a step changed: a grid (packed as a pattern, left dot in bit 7) or a user code.
struct HistChange {
  uint8_t target;  // HIST_TARGET_*
  uint8_t index;   // the user code's index 0-187
  uint8_t before[32], after[32];
};

struct HistStep {
  int16_t kind = 0;  // HistKind
  uint16_t a = 0, b = 0;
  int64_t time = 0;  // seconds since 1970
  uint32_t seq = 0;  // its number in the history file, 0 when it is not kept there
  std::string name;  // the font file of a load
  std::vector<HistChange> changes;
};

// Called by the ring when a step has ended with changes, and when it was undone (undo true) or
// redone: the history file keeps what changed the user codes.
void hist_step_done(HistStep* step);
void hist_step_undone(HistStep* step, bool undo);
