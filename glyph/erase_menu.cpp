// SPDX-License-Identifier: MIT
// The 消去 sub-menu: one grid cleared in a single fill, its inner lines drawn again.
#include "app/menu_bar.h"
#include "glyph/edit_menus.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/gr.h"
#include "platform/ms.h"

// Paints the grid's whole interior and draws the 15 inner lines each way; the border lines
// are outside the fill and keep their colours.
void redraw_empty_grid(int16_t x0) {
  ms_hide();
  gr_set_color(0);
  gr_rectangle(3, x0 + 1, 113, x0 + 255, 367);
  gr_set_color(2);
  for (int i = 1; i <= 15; i++) {
    gr_move_to(x0 + 16 * i, 113);
    gr_line_to(x0 + 16 * i, 367);
    gr_move_to(x0 + 1, 112 + 16 * i);
    gr_line_to(x0 + 255, 112 + 16 * i);
  }
  ms_show();
}

static void clear_preview(int x0) {
  ms_hide();  // the pointer may lie over the preview
  gr_set_color(0);
  gr_rectangle(3, x0, 344, x0 + 15, 359);
  ms_show();
}

void erase_ref_grid() {
  for (int i = 0; i < 256; i++) RefGrid[i] = 0;
  redraw_empty_grid(32);
  clear_preview(296);
}

void erase_edit_grid() {
  for (int i = 0; i < 256; i++) EditGrid[i] = 0;
  redraw_empty_grid(352);
  clear_preview(328);
}

// One erase ends the menu.
static int16_t erase_choice(int16_t p) {
  if (p == 2 || p == 4) hist_begin(HIST_ERASE, 0, 0, nullptr);
  switch (p) {
    case 2:
      erase_ref_grid();
      return SUBMENU_LEAVE;
    case 3:
      return SUBMENU_LEAVE;
    case 4:
      erase_edit_grid();
      return SUBMENU_LEAVE;
  }
  return SUBMENU_STAY;
}

void erase_menu(int16_t position) {
  static const int16_t labels[10] = {0, 0, 33, 34, 35, 0, 0, 0, 0, 0};
  submenu_write_labels(labels);
  submenu_run(position, erase_choice);
}
