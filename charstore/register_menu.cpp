// SPDX-License-Identifier: MIT
// 登録: define the edit grid as a user character.
#include "app/shell.h"
#include "charstore/code_table.h"
#include "charstore/store_menus.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/bell.h"
#include "platform/cg.h"
#include "platform/tx.h"

enum { SLOT_RUN = 4 };

static CharCode Chosen;  // the picked code, 0 for none

void register_char(CharCode code) {
  if (code <= 0) {
    beep();
    return;
  }
  hist_begin(HIST_REGISTER, uint16_t(code), 0, nullptr);
  busy_message_show();
  grid_pack_edit(GlyphBuffer);
  cg_define_char(uint16_t(code), GlyphBuffer);
  busy_message_clear();
  pick_field_blank(0);
  Chosen = 0;  // the next 実行 needs a new pick
  UnsavedChanges = 1;
}

static int16_t register_slot(int16_t s) {
  if (s == SLOT_RUN) register_char(Chosen);
  return 0;
}

static void register_picked(CharCode v) {
  if (v > 0) Chosen = v;
}

static CodeTableMenu RegisterMenu = {.row = 0x76,
                                     .labels = {-1, -1, -1, -1, 40, 41, 42, 43, -1, -1},
                                     .slot = register_slot,
                                     .picked = register_picked};

void register_menu(int16_t slot) {
  Chosen = 0;
  RegisterMenu.row = 0x76;
  code_table_menu(slot, &RegisterMenu);
}
