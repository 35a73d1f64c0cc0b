// SPDX-License-Identifier: MIT
// The ring of steps: each holds, for every grid and user code it changed, the pattern before
// and after, so that a step costs what it changed and the oldest fall off when the ring is full.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "gaiji/fnt_records.h"
#include "gaiji/user_codes.h"
#include "glyph/grids.h"
#include "history/hist_step.h"
#include "history/history.h"
#include "platform/cg.h"
#include "platform/kb.h"

// The ring: Done steps from First on can be undone, the Redo steps after them redone.
static HistStep Ring[HIST_RING_STEPS];
// Done + Redo never passes HIST_RING_STEPS. Positions count from First, so slot(Done - 1) is the
// newest step that can be undone and slot(Done) the next to redo.
static int First, Done, Redo;

// The open step and what stood before it.
static bool Open;
static HistStep Current;
static uint8_t GridsBefore[2][32];
static uint8_t UserBefore[CG_USER_CODES][32];
static bool UserKept;  // UserBefore holds the user codes (steps that may change them)

// Cell 8 * i + k goes to bit 7 - k of byte i, two bytes a row: the first dot of row 1, cell 16, is
// bit 7 of byte 2. A cell that isn't 0 counts as a dot.
static void pack(const uint8_t* grid, uint8_t* out) {
  for (int i = 0; i < 32; i++) {
    unsigned acc = 0;
    for (int k = 0; k < 8; k++) acc = (acc << 1) | (grid[8 * i + k] ? 1u : 0u);
    out[i] = uint8_t(acc);
  }
}

static void unpack(const uint8_t* in, uint8_t* grid) {
  for (int i = 0; i < 256; i++) grid[i] = (in[i / 8] & (0x80 >> (i % 8))) ? 1 : 0;
}

// Relies on the kinds from HIST_REGISTER to HIST_START_LOAD having adjoining values; a step of a
// kind outside them is never compared with the user codes.
static bool may_change_user_codes(int16_t kind) {
  return kind >= HIST_REGISTER && kind <= HIST_START_LOAD;
}

static void read_user_codes(uint8_t out[CG_USER_CODES][32]) {
  uint8_t dump[CG_STATE_BYTES];
  cg_user_dump(dump);
  for (int i = 0; i < CG_USER_CODES; i++)
    std::memcpy(out[i], dump + i * FNT_RECORD_BYTES + 2, FNT_PATTERN_BYTES);
}

static HistStep& slot(int i) {
  return Ring[(First + i) % HIST_RING_STEPS];
}

// A new step drops the steps that could be redone, as in every editor.
static void push(HistStep&& step) {
  Redo = 0;
  // When full, the oldest step gives up its place: with First 0 and Done 1024, First becomes 1 and
  // Done 1023, and slot(1023) wraps to Ring[0].
  if (Done == HIST_RING_STEPS) {
    First = (First + 1) % HIST_RING_STEPS;
    Done--;
  }
  slot(Done) = std::move(step);
  Done++;
}

void hist_begin(int16_t kind, uint16_t a, uint16_t b, const char* name) {
  // Must come before the snapshots below, since the open step is found by comparing with the old
  // ones.
  hist_end();
  Open = true;
  Current = HistStep{};
  Current.kind = kind;
  Current.a = a;
  Current.b = b;
  Current.time = int64_t(std::time(nullptr));
  if (name) Current.name = name;
  pack(EditGrid, GridsBefore[HIST_TARGET_EDIT]);
  pack(RefGrid, GridsBefore[HIST_TARGET_REF]);
  UserKept = may_change_user_codes(kind);
  if (UserKept) read_user_codes(UserBefore);
}

void hist_stroke() {
  // Dots of one stroke share the snapshot taken at its first dot; an open step of another kind is
  // ended by hist_begin.
  if (Open && Current.kind == HIST_STROKE) return;
  hist_begin(HIST_STROKE, 0, 0, nullptr);
}

static void add_change(uint8_t target, uint8_t index, const uint8_t* before, const uint8_t* after) {
  HistChange c;
  c.target = target;
  c.index = index;
  std::memcpy(c.before, before, 32);
  std::memcpy(c.after, after, 32);
  Current.changes.push_back(c);
}

int16_t hist_end() {
  if (!Open) return 0;
  Open = false;
  uint8_t now[32];
  pack(EditGrid, now);
  if (std::memcmp(now, GridsBefore[HIST_TARGET_EDIT], 32) != 0)
    add_change(HIST_TARGET_EDIT, 0, GridsBefore[HIST_TARGET_EDIT], now);
  pack(RefGrid, now);
  if (std::memcmp(now, GridsBefore[HIST_TARGET_REF], 32) != 0)
    add_change(HIST_TARGET_REF, 0, GridsBefore[HIST_TARGET_REF], now);
  int16_t replaced = 0;
  if (UserKept) {
    static uint8_t after[CG_USER_CODES][32];
    read_user_codes(after);
    for (int i = 0; i < CG_USER_CODES; i++) {
      if (std::memcmp(after[i], UserBefore[i], 32) == 0) continue;
      add_change(HIST_TARGET_USER, uint8_t(i), UserBefore[i], after[i]);
      // A code that was blank before is recorded as a change but doesn't count as replaced.
      if (!fnt_pattern_blank(UserBefore[i])) replaced++;
    }
  }
  // Nothing is pushed here, so the steps that can be redone survive an operation without effect.
  if (Current.changes.empty()) return 0;
  if (Current.kind == HIST_START_LOAD && replaced > 0)
    std::fprintf(stderr,
                 "mikeron: %s.FNT replaced %d user character%s kept in the state file; Ctrl+Z "
                 "gives %s back\n",
                 Current.name.c_str(), replaced, replaced == 1 ? "" : "s",
                 replaced == 1 ? "it" : "them");
  // Before the push, because this may set the step's seq, which has to move into the ring with it.
  hist_step_done(&Current);
  push(std::move(Current));
  return replaced;
}

void hist_end_if_user_codes_changed() {
  if (!Open || !UserKept) return;
  static uint8_t now[CG_USER_CODES][32];
  read_user_codes(now);
  if (std::memcmp(now, UserBefore, sizeof now) != 0) hist_end();
}

// Puts back one side of a step; what it touched.
static int16_t apply(const HistStep& step, bool undo) {
  int16_t changed = 0;
  for (const HistChange& c : step.changes) {
    const uint8_t* p = undo ? c.before : c.after;
    if (c.target == HIST_TARGET_EDIT) {
      unpack(p, EditGrid);
      changed |= HIST_EDIT_GRID;
    } else if (c.target == HIST_TARGET_REF) {
      unpack(p, RefGrid);
      changed |= HIST_REF_GRID;
    } else {
      uint8_t record[34];
      fnt_record_make(user_code_at(c.index), p, record);
      cg_define_char(fnt_record_code(record), record);
      changed |= HIST_USER_CHARS;
    }
  }
  return changed;
}

static int16_t undo() {
  if (Done == 0) return 0;
  // With Done 3 and Redo 0, slot(2) is undone and stays where it is, now the first to redo.
  Done--;
  Redo++;
  HistStep& step = slot(Done);
  int16_t changed = apply(step, true);
  hist_step_undone(&step, true);
  return changed;
}

static int16_t redo() {
  if (Redo == 0) return 0;
  HistStep& step = slot(Done);
  Done++;
  Redo--;
  int16_t changed = apply(step, false);
  hist_step_undone(&step, false);
  return changed;
}

int16_t hist_poll() {
  if (!Open && kb_shortcuts_pending() == 0) return 0;
  // Ends the finished operation first, so that a waiting Ctrl+Z undoes that one and not the step
  // before it.
  hist_end();
  int16_t changed = 0;
  for (int s; (s = kb_take_shortcut()) != 0;) changed |= s == KB_SHORTCUT_UNDO ? undo() : redo();
  return changed;
}

int hist_undo_steps() {
  return Done;
}

int hist_redo_steps() {
  return Redo;
}

void hist_clear() {
  // Emptying the slots also sets their seq to 0, so hist_ring_renumber finds no old numbers in
  // them.
  for (HistStep& s : Ring) s = HistStep{};
  First = Done = Redo = 0;
  Open = false;
}

void hist_ring_seed(std::vector<HistStep>* done, std::vector<HistStep>* redo) {
  hist_clear();
  // Keeps the newest: of 1030 done steps the first 6 are skipped, and no redo step then fits. The
  // done steps go in first because push sets Redo to 0.
  size_t skip = done->size() > size_t(HIST_RING_STEPS) ? done->size() - HIST_RING_STEPS : 0;
  for (size_t i = skip; i < done->size(); i++) push(std::move((*done)[i]));
  for (size_t i = 0; i < redo->size() && Done + Redo < HIST_RING_STEPS; i++)
    slot(Done + Redo++) = std::move((*redo)[i]);
}

// With from 5 and delta 3, steps 5 and 6 become 8 and 9 while 4 stays. Steps not in the file have
// seq 0 and are left alone as long as from is above 0.
void hist_ring_renumber(uint32_t from, int64_t delta) {
  for (HistStep& s : Ring)
    if (s.seq >= from) s.seq = uint32_t(int64_t(s.seq) + delta);
}
