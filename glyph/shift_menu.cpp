// SPDX-License-Identifier: MIT
// The 移動 sub-menu: the edit grid rotated up, left, right or down by 1, 2, 4, 6 or 8 dots.
#include "app/menu_bar.h"
#include "glyph/edit_menus.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/tx.h"

static int16_t ShiftAmount;  // lives while the menu is open; 1 at every opening

// Each shift repeats a one-dot rotation and redraws once at the end, so no dot is ever lost.
void shift_up(int16_t amount) {
  for (int n = 0; n < amount; n++)
    for (int col = 0; col < 16; col++) {
      uint8_t kept = EditGrid[col];
      for (int row = 0; row < 15; row++) EditGrid[16 * row + col] = EditGrid[16 * (row + 1) + col];
      EditGrid[16 * 15 + col] = kept;
    }
  grid_load_edit(nullptr);
}

void shift_left(int16_t amount) {
  for (int n = 0; n < amount; n++)
    for (int row = 0; row < 16; row++) {
      uint8_t* r = EditGrid + 16 * row;
      uint8_t kept = r[0];
      for (int col = 0; col < 15; col++) r[col] = r[col + 1];
      r[15] = kept;
    }
  grid_load_edit(nullptr);
}

void shift_right(int16_t amount) {
  for (int n = 0; n < amount; n++)
    for (int row = 0; row < 16; row++) {
      uint8_t* r = EditGrid + 16 * row;
      uint8_t kept = r[15];
      for (int col = 15; col > 0; col--) r[col] = r[col - 1];
      r[0] = kept;
    }
  grid_load_edit(nullptr);
}

void shift_down(int16_t amount) {
  for (int n = 0; n < amount; n++)
    for (int col = 0; col < 16; col++) {
      uint8_t kept = EditGrid[16 * 15 + col];
      for (int row = 15; row > 0; row--) EditGrid[16 * row + col] = EditGrid[16 * (row - 1) + col];
      EditGrid[col] = kept;
    }
  grid_load_edit(nullptr);
}

// The chosen amount is its label written again in magenta.
int16_t show_shift_amount(int16_t amount) {
  tx_set_attr(0x81);
  for (int i = 0; i < 5; i++) {
    tx_locate(42 + 8 * i, 4);
    tx_puts(MenuLabels[28 + i]);
  }
  tx_set_attr(0x61);
  tx_locate(42 + 8 * (amount / 2), 4);
  tx_puts(MenuLabels[28 + amount / 2]);
  return amount;
}

static int16_t shift_choice(int16_t p) {
  static const int16_t amounts[5] = {1, 2, 4, 6, 8};
  if (p <= 4 && p != 2) hist_begin(HIST_SHIFT, 0, 0, nullptr);
  switch (p) {
    case 0:
      shift_up(ShiftAmount);
      break;
    case 1:
      shift_left(ShiftAmount);
      break;
    case 2:
      return SUBMENU_LEAVE;
    case 3:
      shift_right(ShiftAmount);
      break;
    case 4:
      shift_down(ShiftAmount);
      break;
    default:
      ShiftAmount = show_shift_amount(amounts[p - 5]);
      break;
  }
  return SUBMENU_STAY;
}

void shift_menu(int16_t position) {
  static const int16_t labels[10] = {23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
  ShiftAmount = 1;
  submenu_write_labels(labels);
  ShiftAmount = show_shift_amount(1);
  submenu_run(position, shift_choice);
}
