// SPDX-License-Identifier: MIT
// 抹消: blank one user character, a range of them or all 188.
#include "app/menu_bar.h"
#include "app/shell.h"
#include "charstore/code_table.h"
#include "charstore/store_menus.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/bell.h"
#include "platform/cg.h"
#include "platform/ms.h"
#include "platform/tx.h"

enum { SLOT_ALL = 3, SLOT_RANGE = 4, SLOT_RUN = 5, LABEL_ALL = 44, LABEL_RANGE = 45 };

// 0 a pick is one code, -1 all user codes, 1 a range without ends, 2 with its first end,
// 3 with both ends.
static int16_t DeleteState;
static CharCode First, Last;  // the range, 0 for an end not chosen

int16_t delete_codes(CharCode* first, CharCode* last, int16_t state) {
  if (*first <= 0 || *last <= 0) {
    beep();
    return state;
  }
  hist_begin(HIST_DELETE, uint16_t(*first), uint16_t(*last), nullptr);
  int16_t x, y, left, right;
  ms_get_state(&x, &y, &left, &right);
  ms_hide();
  busy_message_show();
  cg_read_pattern(0x2121, GlyphBuffer);  // the ideographic space is empty
  // A backwards range blanks nothing but still counts as a delete.
  for (CharCode code = *first; code <= *last; code++) {
    if (code == 0x767F) code = 0x7721;
    cg_define_char(uint16_t(code), GlyphBuffer);
  }
  busy_message_clear();
  tx_set_attr(0xE1);
  pick_field_blank(0);
  if (state >= 1) {
    pick_field_blank(1);
    pick_field_blank(2);
  }
  ms_set_pos(x, y);
  ms_show();
  *first = 0;
  *last = 0;
  UnsavedChanges = 1;
  return 0;
}

// The mode label in pick field 0 and the other fields blank, as 一括 and 範囲 leave them.
static void show_mode(int16_t label) {
  tx_set_attr(0xA1);
  tx_locate(2, 4);
  tx_puts(MenuLabels[label]);
  code_table_blank(2, 6);
  pick_field_blank(1);
  pick_field_blank(2);
}

static void choose_all() {
  show_mode(LABEL_ALL);
  First = 0x7621;
  Last = 0x777E;
  DeleteState = -1;
}

static void choose_range() {
  if (DeleteState == -1) First = 0;
  show_mode(LABEL_RANGE);
  if (First != 0) {
    // A code picked before becomes the first end; the last end keeps its value, so the
    // range is that one code until a second pick.
    code_table_put_char(First, 10, 4);
    tx_locate(10, 6);
    put_hex4(uint16_t(First));
    DeleteState = 2;
  } else {
    DeleteState = 1;
  }
}

static int16_t delete_slot(int16_t s) {
  switch (s) {
    case SLOT_ALL:
      choose_all();
      break;
    case SLOT_RANGE:
      choose_range();
      break;
    case SLOT_RUN:
      DeleteState = delete_codes(&First, &Last, DeleteState);
      break;
  }
  return 0;
}

static int16_t delete_pick_field() {
  switch (DeleteState) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return -1;
    default:
      return 0;
  }
}

static void delete_picked(CharCode v) {
  switch (DeleteState) {
    case -1:
      // The pick lands one column into "一括"; clear the label's remains around it. A place
      // without a character leaves the field as it was.
      if (v > 0) {
        code_table_blank(2, 4);
        code_table_put_char(v, 3, 4);
      }
      First = Last = v;
      DeleteState = 0;
      break;
    case 0:
      First = Last = v;
      break;
    case 1:
      First = v;
      Last = 0;
      DeleteState = 2;
      break;
    case 2:
      Last = v;
      DeleteState = 3;
      break;
  }
}

static int16_t delete_holds_right() {
  return DeleteState != 0;
}

static int16_t delete_step_back() {
  switch (DeleteState) {
    case -1:
      code_table_blank(2, 4);
      First = Last = 0;
      DeleteState = 0;
      break;
    case 1:
      DeleteState = 0;
      pick_field_blank(0);
      break;
    case 2:
      DeleteState = 1;
      pick_field_blank(1);
      First = 0;
      break;
    case 3:
      DeleteState = 2;
      pick_field_blank(2);
      Last = 0;
      break;
  }
  return 1;
}

static CodeTableMenu DeleteMenu = {.row = 0x76,
                                   .labels = {-1, -1, -1, 44, 45, 40, 41, 42, 43, -1},
                                   .slot = delete_slot,
                                   .pick_field = delete_pick_field,
                                   .picked = delete_picked,
                                   .holds_right = delete_holds_right,
                                   .step_back = delete_step_back};

void delete_menu(int16_t slot) {
  DeleteState = 0;
  First = Last = 0;
  DeleteMenu.row = 0x76;
  code_table_menu(slot, &DeleteMenu);
}
