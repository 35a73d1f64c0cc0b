// SPDX-License-Identifier: MIT
// The 合成 sub-menu: the reference grid, whole or a picked area, ORed or XORed into the edit grid.
#include <algorithm>
#include <cstdlib>

#include "app/menu_bar.h"
#include "glyph/edit_menus.h"
#include "glyph/grids.h"
#include "history/history.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"

static int16_t Mode;  // lives while the menu is open; Or at every opening

// The corners of the running area pick, reference-grid cells (column, row).
static int16_t Corner[2][2];

static uint8_t combine(uint8_t edit, uint8_t ref, int16_t mode) {
  return mode == COMPOSE_XOR ? uint8_t(edit ^ ref) : uint8_t(edit | ref);
}

int16_t compose_toggle_mode(int16_t mode) {
  int16_t next = mode == COMPOSE_XOR ? COMPOSE_OR : COMPOSE_XOR;
  MenuLabels[19][0] = next == COMPOSE_XOR ? 'X' : ' ';
  tx_set_attr(0x81);
  tx_locate(2, 4);
  tx_puts(MenuLabels[19]);
  return next;
}

void compose_whole(int16_t mode) {
  for (int i = 0; i < 256; i++) EditGrid[i] = combine(EditGrid[i], RefGrid[i], mode);
  grid_load_edit(nullptr);
}

// The frames run along the grid lines around the covered cells and never touch a dot square,
// so drawing one again in colour 2 erases it.
void draw_area_frame(int16_t cc, int16_t cr, int16_t stage) {
  int x1, y1, x2, y2;
  if (stage == 1) {
    x1 = 32 + 16 * std::min<int>(Corner[0][0], cc);
    y1 = 112 + 16 * std::min<int>(Corner[0][1], cr);
    x2 = 48 + 16 * std::max<int>(Corner[0][0], cc);
    y2 = 128 + 16 * std::max<int>(Corner[0][1], cr);
  } else if (stage == 2) {
    int w = std::abs(Corner[1][0] - Corner[0][0]), h = std::abs(Corner[1][1] - Corner[0][1]);
    x1 = 32 + 16 * cc;
    y1 = 112 + 16 * cr;
    x2 = 48 + 16 * (cc + w);
    y2 = 128 + 16 * (cr + h);
  } else {
    return;
  }
  ms_hide();
  gr_rectangle(2, x1, y1, x2, y2);
  ms_show();
}

static void frame_in(int colour, int16_t cc, int16_t cr, int16_t stage) {
  gr_set_color(colour);
  draw_area_frame(cc, cr, stage);
}

static void hold_in_ref_grid() {
  ms_set_range(32, 112, 287, 367);
}

// Stage 0: no corner yet; 1: the first corner fixed, the second being chosen; 2: the area
// fixed and being placed. Right clicks step back; the pick owns the pointer until it ends.
void compose_area(int16_t mode) {
  int16_t start_x, start_y, left, right;
  ms_get_state(&start_x, &start_y, &left, &right);
  hold_in_ref_grid();
  ms_set_pos(40, 120);
  int16_t stage = 0;
  int16_t last_c = -1, last_r = -1;
  bool left_flag = false, right_flag = false;
  for (;;) {
    int16_t x, y;
    ms_get_state(&x, &y, &left, &right);
    // The cell lattice: reference columns 0-15, edit columns 20-35, rows 0-15 for both.
    int16_t cc = int16_t(x / 16 - 2), cr = int16_t(y / 16 - 7);
    if (cc != last_c || cr != last_r) {
      if (stage != 0) {
        frame_in(2, last_c, last_r, stage);
        frame_in(1, cc, cr, stage);
      }
      last_c = cc;
      last_r = cr;
    }
    if (right && !right_flag) {
      right_flag = true;
      continue;
    }
    if (!right && right_flag) {
      if (stage == 0) break;
      frame_in(2, last_c, last_r, stage);
      stage--;
      right_flag = false;
      if (stage == 1) hold_in_ref_grid();
      last_c = Corner[stage][0];
      last_r = Corner[stage][1];
      ms_set_pos(16 * last_c + 40, 16 * last_r + 120);
    }
    if (left && !left_flag) {
      left_flag = true;
      continue;
    }
    if (left || !left_flag) continue;
    left_flag = false;
    if (stage < 2) {
      // The range keeps the pointer on the reference grid here; a cell off it is no corner.
      if (cc < 0 || cc > 15 || cr < 0 || cr > 15) continue;
      Corner[stage][0] = cc;
      Corner[stage][1] = cr;
      if (stage == 1) {
        int w = std::abs(Corner[1][0] - Corner[0][0]), h = std::abs(Corner[1][1] - Corner[0][1]);
        // Exactly the cells where the block's top-left cell keeps the whole block in the grid.
        ms_set_range(352, 112, 367 + 16 * (15 - w), 127 + 16 * (15 - h));
        ms_set_pos(360, 120);
        last_c = 20;
        last_r = 0;
      }
      stage++;
      frame_in(1, last_c, last_r, stage);
      continue;
    }
    int16_t d = int16_t(cc - 20), e = cr;
    int16_t c0 = std::min(Corner[0][0], Corner[1][0]), c1 = std::max(Corner[0][0], Corner[1][0]);
    int16_t r0 = std::min(Corner[0][1], Corner[1][1]), r1 = std::max(Corner[0][1], Corner[1][1]);
    if (d < 0 || e < 0 || d + c1 - c0 > 15 || e + r1 - r0 > 15) continue;  // held off by the range
    for (int r = r0; r <= r1; r++)
      for (int k = c0; k <= c1; k++) {
        int i = 16 * (e + r - r0) + d + k - c0;
        EditGrid[i] = combine(EditGrid[i], RefGrid[16 * r + k], mode);
      }
    grid_load_edit(nullptr);
    frame_in(2, Corner[1][0], Corner[1][1], 1);
    frame_in(2, cc, cr, 2);
    break;
  }
  // Frames erased along a border left it in the line colour: give both grids their edges back.
  ms_hide();
  gr_set_color(10);
  gr_rectangle(2, 32, 112, 288, 368);
  gr_rectangle(2, 352, 112, 608, 368);
  gr_set_color(2);
  gr_move_to(288, 367);
  gr_line_to(288, 113);
  gr_move_to(352, 367);
  gr_line_to(352, 113);
  ms_set_range(0, 0, 639, 399);
  ms_set_pos(start_x, start_y);
  ms_show();
}

static int16_t compose_choice(int16_t p) {
  if (p == 2 || p == 3) hist_begin(HIST_COMPOSE, 0, 0, nullptr);
  switch (p) {
    case 0:
      Mode = compose_toggle_mode(Mode);
      break;
    case 1:
      return SUBMENU_LEAVE;
    case 2:
      compose_whole(Mode);
      break;
    case 3:
      compose_area(Mode);
      break;
  }
  return SUBMENU_STAY;
}

void compose_menu(int16_t position) {
  static const int16_t labels[10] = {19, 20, 21, 22, 0, 0, 0, 0, 0, 0};
  Mode = COMPOSE_OR;
  submenu_write_labels(labels);
  submenu_run(position, compose_choice);
  MenuLabels[19][0] = ' ';  // the label reads " OR " at the next opening
}
