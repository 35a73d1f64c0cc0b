// SPDX-License-Identifier: MIT
// The main loop: painting in the edit grid, the menu-bar highlight and the ten sub-menus.
#include "app/menu_bar.h"
#include "app/shell.h"
#include "charstore/store_menus.h"
#include "fontfile/file_menu.h"
#include "glyph/edit_menus.h"
#include "glyph/grids.h"
#include "platform/ms.h"

// The sub-menu of each menu-bar position; each gets its own position.
static void (*const SubMenus[10])(int16_t) = {
    flip_menu,   compose_menu,  shift_menu,  erase_menu, reference_menu,
    recall_menu, register_menu, delete_menu, edit_menu,  file_menu,
};

void main_loop() {
  int16_t h = -1;  // the highlighted position, -1 when none
  for (;;) {
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (!left && !right) history_point(SCREEN_MAIN);
    grid_paint_at(x, y, left, right);
    int16_t p = menu_bar_hit(x, y);
    if (p < 0) {
      if (h != -1) {
        highlight_button(h, 0);
        h = -1;
      }
      continue;
    }
    if (p != h) {
      highlight_button(h, 0);
      highlight_button(p, 1);
      h = p;
    }
    if (!left) continue;
    h = track_button(h);
    if (h >= 0) {
      SubMenus[h](h);
      h = -1;
    }
  }
}
