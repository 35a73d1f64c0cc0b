// SPDX-License-Identifier: MIT
// The undo history: every operation that changes the grids or the user characters is one step,
// undone by Ctrl+Z and redone by Ctrl+Y (or Ctrl+Shift+Z) between operations.
#pragma once
#include <cstdint>

#include "gaiji/history_file.h"

// What a step did; the values are kept in the history file, so they never change.
enum HistKind : int16_t {
  HIST_STROKE = 1,      // dots painted or cleared in the edit grid, button down to button up
  HIST_FLIP = 2,        // 反転
  HIST_COMPOSE = 3,     // 合成
  HIST_SHIFT = 4,       // 移動
  HIST_ERASE = 5,       // 消去
  HIST_REFERENCE = 6,   // 参照
  HIST_RECALL = 7,      // 呼出
  // The steps that change user codes, which the history file keeps too.
  HIST_REGISTER = HISTORY_REGISTER,
  HIST_DELETE = HISTORY_DELETE,
  HIST_COPY = HISTORY_COPY,
  HIST_MOVE = HISTORY_MOVE,
  HIST_SWAP = HISTORY_SWAP,
  HIST_LOAD = HISTORY_LOAD,
  HIST_START_LOAD = HISTORY_START_LOAD,
};

// What a poll brought up to date: the screen on show must be drawn again for these.
enum { HIST_EDIT_GRID = 1, HIST_REF_GRID = 2, HIST_USER_CHARS = 4 };

// Called by an operation before it changes anything; what it changed is found when the step
// ends, and a step that changed nothing is no step. a and b are the codes it works on (0 for
// none), name the font file it reads (null for none). Ends the step before.
void hist_begin(int16_t kind, uint16_t a, uint16_t b, const char* name);
// Called by the free-hand painting before it sets or clears a dot: begins a stroke unless one
// is open.
void hist_stroke();
// Ends the open step now. The number of user characters it replaced (codes that held a dot and
// now hold another pattern). After the load at start, says so on standard error when any.
int16_t hist_end();
// Called by every loop that waits for the mouse, at each poll while no button is down: ends the
// open step and takes the shortcuts waiting (undo, redo). What the shortcuts changed, as
// HIST_EDIT_GRID | HIST_REF_GRID | HIST_USER_CHARS; 0 when nothing.
int16_t hist_poll();

// Called once at start, before anything changes: opens the history file beside the state file
// in use (none without one), whose steps the ring then holds.
void hist_open();

// The machine's side: the number of steps the ring keeps, and what it holds now.
enum { HIST_RING_STEPS = 1024 };
int hist_undo_steps();
int hist_redo_steps();
void hist_clear();
