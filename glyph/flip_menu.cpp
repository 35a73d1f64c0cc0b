// SPDX-License-Identifier: MIT
// The 反転 sub-menu: invert, mirror top to bottom, mirror left to right, transpose.
#include "app/menu_bar.h"
#include "glyph/edit_menus.h"
#include "glyph/grids.h"
#include "history/history.h"

static void swap_cells(int a, int b) {
  uint8_t t = EditGrid[a];
  EditGrid[a] = EditGrid[b];
  EditGrid[b] = t;
}

// Drawn cell by cell as it goes, with no redraw afterwards.
void edit_invert() {
  for (int16_t row = 0; row < 16; row++)
    for (int16_t col = 0; col < 16; col++) {
      uint8_t v = EditGrid[16 * row + col] ? 0 : 1;
      EditGrid[16 * row + col] = v;
      grid_draw_edit_cell(col, row, v);
    }
}

void edit_flip_vertical() {
  for (int row = 0; row < 8; row++)
    for (int col = 0; col < 16; col++) swap_cells(16 * row + col, 16 * (15 - row) + col);
  grid_load_edit(nullptr);
}

void edit_flip_horizontal() {
  for (int row = 0; row < 16; row++)
    for (int col = 0; col < 8; col++) swap_cells(16 * row + col, 16 * row + 15 - col);
  grid_load_edit(nullptr);
}

// A mirror about the diagonal from the top-left corner, not a rotation.
void edit_transpose() {
  for (int row = 1; row < 16; row++)
    for (int col = 0; col < row; col++) swap_cells(16 * row + col, 16 * col + row);
  grid_load_edit(nullptr);
}

static int16_t flip_choice(int16_t p) {
  if (p >= 1 && p <= 4) hist_begin(HIST_FLIP, 0, 0, nullptr);
  switch (p) {
    case 0:
      return SUBMENU_LEAVE;
    case 1:
      edit_invert();
      break;
    case 2:
      edit_flip_vertical();
      break;
    case 3:
      edit_flip_horizontal();
      break;
    case 4:
      edit_transpose();
      break;
  }
  return SUBMENU_STAY;
}

void flip_menu(int16_t position) {
  static const int16_t labels[10] = {14, 15, 16, 17, 18, 0, 0, 0, 0, 0};
  submenu_write_labels(labels);
  submenu_run(position, flip_choice);
}
