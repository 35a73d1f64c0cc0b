// SPDX-License-Identifier: MIT
// The four sub-menus that change the grids: 反転, 合成, 移動, 消去.
#pragma once
#include <cstdint>

void flip_menu(int16_t position);
void edit_invert();
void edit_flip_vertical();
void edit_flip_horizontal();
void edit_transpose();

enum ComposeMode : int16_t { COMPOSE_OR = 0, COMPOSE_XOR = 1 };
void compose_menu(int16_t position);
int16_t compose_toggle_mode(int16_t mode);
void compose_whole(int16_t mode);
void compose_area(int16_t mode);

void shift_menu(int16_t position);
void shift_up(int16_t amount);
void shift_left(int16_t amount);
void shift_right(int16_t amount);
void shift_down(int16_t amount);
int16_t show_shift_amount(int16_t amount);

void erase_menu(int16_t position);
void erase_ref_grid();
void erase_edit_grid();
void redraw_empty_grid(int16_t x0);

// Draws the frame of a compose pick's stage for the pointer cell, in the current colour, with
// the pointer hidden around it; nothing for stage 0. Reads the corners of the running pick.
void draw_area_frame(int16_t cell_column, int16_t cell_row, int16_t stage);
