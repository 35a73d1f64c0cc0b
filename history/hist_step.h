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

// The history file's side of the ring. Puts the steps of an earlier run in the ring: done,
// oldest first, then the steps that can be redone, the next to redo first.
void hist_ring_seed(std::vector<HistStep>* done, std::vector<HistStep>* redo);
// Ends the open step when it has changed user codes already: the state file is about to be
// written, and its history must be written first. The operations never poll between their
// changes, so a step that changed user codes is done.
void hist_end_if_user_codes_changed();
// Adds delta to every seq from from on (the history file gave the steps other numbers).
void hist_ring_renumber(uint32_t from, int64_t delta);
