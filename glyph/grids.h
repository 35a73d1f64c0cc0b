// SPDX-License-Identifier: MIT
// The two 16 x 16 dot grids, the pattern record between them and the character generator.
#pragma once
#include <cstdint>

extern uint8_t EditGrid[256];  // index 16 x row + column, 0 or 1
extern uint8_t RefGrid[256];
extern uint8_t GlyphBuffer[34];  // 2 header bytes, 32 pattern bytes

void grid_draw_cell(int16_t column, int16_t row, int16_t value, int16_t square_x,
                    int16_t preview_x);
void grid_draw_edit_cell(int16_t column, int16_t row, int16_t value);
void grid_draw_ref_cell(int16_t column, int16_t row, int16_t value);
void grid_load_edit(const uint8_t* buffer);  // null: redraw only
void grid_load_ref(const uint8_t* buffer);
void grid_pack_edit(uint8_t* buffer);
void grid_paint_at(int16_t x, int16_t y, int16_t left, int16_t right);
