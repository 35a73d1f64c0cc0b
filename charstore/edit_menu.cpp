// SPDX-License-Identifier: MIT
// 編集: copy, move and swap user characters in the character generator.
#include "app/menu_bar.h"
#include "app/shell.h"
#include "charstore/code_table.h"
#include "charstore/store_menus.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/bell.h"
#include "platform/cg.h"
#include "platform/tx.h"

enum {
  OP_NONE = 0,
  OP_COPY = 1,
  OP_MOVE = 2,
  OP_SWAP = 3,
  SLOT_COPY = 3,  // 複製, 移動, 交換 in slots 3 to 5
  SLOT_RUN = 6,
  LABEL_COPY = 46,  // 複製, 移動, 交換 follow one another
};

static int16_t Operation;  // OP_NONE to OP_SWAP
static int16_t Count;      // codes picked, 0 to 2
static CharCode CodeA;     // the source, 0 for none
static CharCode CodeB;     // the target, 0 for none

int16_t edit_codes(int16_t* operation, CharCode* a, CharCode* b, int16_t count) {
  if (*operation == OP_NONE || *a == 0 || *b == 0) {
    beep();
    return count;
  }
  hist_begin(int16_t(HIST_COPY + (*operation - OP_COPY)), uint16_t(*a), uint16_t(*b), nullptr);
  cg_read_pattern(uint16_t(*a), GlyphBuffer);
  if (*operation == OP_SWAP) {
    uint8_t second[34];
    cg_read_pattern(uint16_t(*b), second);
    cg_define_char(uint16_t(*a), second);
  }
  cg_define_char(uint16_t(*b), GlyphBuffer);
  if (*operation == OP_MOVE) {
    // With A the same code as B the code ends blank.
    cg_read_pattern(0x2121, GlyphBuffer);
    cg_define_char(uint16_t(*a), GlyphBuffer);
  }
  code_table_blank(2, 4);
  pick_field_blank(1);
  pick_field_blank(2);
  *operation = OP_NONE;
  *a = 0;
  *b = 0;
  UnsavedChanges = 1;
  return 0;
}

static int16_t edit_slot(int16_t s) {
  if (s >= SLOT_COPY && s <= SLOT_COPY + 2) {
    Operation = int16_t(OP_COPY + (s - SLOT_COPY));
    tx_set_attr(0xA1);
    tx_locate(2, 4);
    tx_puts(MenuLabels[LABEL_COPY + (s - SLOT_COPY)]);
  } else if (s == SLOT_RUN) {
    Count = edit_codes(&Operation, &CodeA, &CodeB, Count);
  }
  return 0;
}

static int16_t edit_pick_field() {
  return Count == 2 ? -1 : int16_t(Count + 1);
}

static void edit_picked(CharCode v) {
  if (Count == 0) {
    CodeA = v;
  } else {
    CodeB = v;
  }
  Count++;
}

static int16_t edit_holds_right() {
  return Count != 0;
}

// Drops the last pick; with none left the operation goes too and the poll starts afresh.
static int16_t edit_step_back() {
  pick_field_blank(Count);
  Count--;
  if (Count == 1) {
    CodeB = 0;
    return 1;
  }
  CodeA = 0;
  code_table_blank(2, 4);
  Operation = OP_NONE;
  return 0;
}

static CodeTableMenu EditMenu = {.row = 0x76,
                                 .labels = {-1, -1, -1, 46, 47, 48, 40, 41, 42, 43},
                                 .slot = edit_slot,
                                 .pick_field = edit_pick_field,
                                 .picked = edit_picked,
                                 .holds_right = edit_holds_right,
                                 .step_back = edit_step_back};

void edit_menu(int16_t slot) {
  Operation = OP_NONE;
  Count = 0;
  CodeA = CodeB = 0;
  EditMenu.row = 0x76;
  code_table_menu(slot, &EditMenu);
}
