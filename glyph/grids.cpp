// SPDX-License-Identifier: MIT
// The two dot grids: drawing a cell, unpacking and packing the pattern record, free-hand painting.
#include "glyph/grids.h"

#include "history/history.h"
#include "platform/gr.h"
#include "platform/ms.h"

uint8_t EditGrid[256];
uint8_t RefGrid[256];
uint8_t GlyphBuffer[34];

// Hides and shows the pointer around the one cell, so callers may draw while it is shown.
void grid_draw_cell(int16_t column, int16_t row, int16_t value, int16_t square_x,
                    int16_t preview_x) {
  ms_hide();
  gr_set_color(value ? 4 : 0);
  int x = square_x + 16 * column, y = 113 + 16 * row;
  gr_rectangle(3, x, y, x + 14, y + 14);
  int px = preview_x + column, py = 344 + row;
  gr_move_to(px, py);
  gr_line_to(px, py);
  ms_show();
}

void grid_draw_edit_cell(int16_t column, int16_t row, int16_t value) {
  grid_draw_cell(column, row, value, 353, 328);
}

void grid_draw_ref_cell(int16_t column, int16_t row, int16_t value) {
  grid_draw_cell(column, row, value, 33, 296);
}

// Each cell is drawn right after it is set, row by row; a null buffer only redraws.
static void load_grid(uint8_t* grid, const uint8_t* buffer,
                      void (*draw)(int16_t, int16_t, int16_t)) {
  for (int16_t r = 0; r < 16; r++)
    for (int b = 0; b < 2; b++)
      for (int k = 0; k < 8; k++) {
        int16_t column = int16_t(8 * b + k);
        if (buffer) grid[16 * r + column] = (buffer[2 + 2 * r + b] & (0x80 >> k)) ? 1 : 0;
        draw(column, r, grid[16 * r + column]);
      }
}

void grid_load_edit(const uint8_t* buffer) {
  load_grid(EditGrid, buffer, grid_draw_edit_cell);
}

void grid_load_ref(const uint8_t* buffer) {
  load_grid(RefGrid, buffer, grid_draw_ref_cell);
}

// Relies on every cell holding 0 or 1. The header bytes are left as they are.
void grid_pack_edit(uint8_t* buffer) {
  for (int r = 0; r < 16; r++)
    for (int b = 0; b < 2; b++) {
      unsigned acc = 0;
      for (int k = 0; k < 8; k++) acc = (acc << 1) | EditGrid[16 * r + 8 * b + k];
      buffer[2 + 2 * r + b] = uint8_t(acc);
    }
}

// Called by the main loop at every poll. A grid line belongs to the cell right of and below it.
void grid_paint_at(int16_t x, int16_t y, int16_t left, int16_t right) {
  if (x < 352 || x > 607 || y < 112 || y > 367) return;
  int16_t column = int16_t((x - 352) / 16), row = int16_t((y - 112) / 16);
  if (left || right) hist_stroke();
  if (left) {
    EditGrid[16 * row + column] = 1;
    grid_draw_edit_cell(column, row, 1);
  }
  if (right) {
    EditGrid[16 * row + column] = 0;
    grid_draw_edit_cell(column, row, 0);
  }
}
