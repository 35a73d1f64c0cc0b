// SPDX-License-Identifier: MIT
// The look of the editor: the fixed graphics of both pages, the main screen and its lines.
#pragma once
#include <cstdint>

extern const uint32_t EditorPalette[16];  // 0x00BBGGRR, components 0-15

void draw_static_screens();
void redraw_main_screen();
void draw_title_line();
void draw_file_name_line(int16_t col, int16_t row);

// Text at a cell in an attribute; put_plain keeps the attribute in force, as blanks often must.
void put_at(int16_t col, int16_t row, int16_t attr, const char* s);
void put_plain(int16_t col, int16_t row, const char* s);
