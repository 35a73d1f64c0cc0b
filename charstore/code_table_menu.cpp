// SPDX-License-Identifier: MIT
// The frame that the five code-table sub-menus share: the bar, the paging and the picks.
#include "app/menu_bar.h"
#include "app/screen.h"
#include "app/shell.h"
#include "charstore/code_table.h"
#include "platform/ms.h"

// Polls the mouse until the opening slot is chosen, a slot hook returns nonzero, or the right
// button goes down with no step to take back. A position on the bar is tried as a paging label
// first and then given to the slot hook; one in the table becomes a code for the picked hook.
// Paging stores the new row in the menu as it draws it, because the next pick builds its code from
// that row.
enum {
  LABEL_PREV_PAGE = 36,
  LABEL_NEXT_PAGE = 38,
  LABEL_ROW_76 = 41,
  LABEL_ROW_77 = 43,
};

static void show_row(CodeTableMenu* menu, uint8_t row) {
  menu->row = row;
  code_table_fill(row);
}

// The paging labels work alike in every sub-menu; true when the slot was one of them.
static bool page(CodeTableMenu* menu, int16_t label) {
  switch (label) {
    case LABEL_PREV_PAGE:
      show_row(menu, code_row_prev(menu->row));
      return true;
    case LABEL_NEXT_PAGE:
      show_row(menu, code_row_next(menu->row));
      return true;
    case LABEL_ROW_76:
      show_row(menu, 0x76);
      return true;
    case LABEL_ROW_77:
      show_row(menu, 0x77);
      return true;
  }
  return false;
}

void code_table_menu(int16_t opening_slot, CodeTableMenu* menu) {
  highlight_button(opening_slot, 0);
  code_table_open(menu->row);
  int16_t lit = -1;  // the highlighted slot
  submenu_write_labels(menu->labels);
  for (;;) {
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (!left && !right) history_point(SCREEN_CODE_TABLE);
    if (right) {
      // A menu that sets holds_right must set step_back too, since only holds_right is tested for
      // null.
      if (!menu->holds_right || !menu->holds_right()) break;
      while (right) ms_get_state(&x, &y, &left, &right);
      if (!menu->step_back()) continue;
    }
    if (menu_bar_hit(x, y) >= 0) {
      lit = track_button(lit);
      if (lit < 0) continue;
      if (lit == opening_slot) break;
      int16_t label = menu->labels[lit];
      if (label < 0 || page(menu, label)) continue;
      if (menu->slot && menu->slot(lit)) break;
    } else if (code_table_inside(x, y)) {
      int16_t field = menu->pick_field ? menu->pick_field() : 0;
      if (field < 0) continue;
      CharCode v = code_table_pick(menu->row, field);
      // Drops -1 and -2; after -2 a right button still held is handled by the next poll.
      if (v >= 0 && menu->picked) menu->picked(v);
    }
  }
  highlight_button(lit, 0);
  redraw_main_screen();
}
