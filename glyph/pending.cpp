// Procedures of the grids and their menus that are not built yet.
#include "glyph/edit_menus.h"
#include "glyph/grids.h"

uint8_t EditGrid[256];
uint8_t RefGrid[256];
uint8_t GlyphBuffer[34];

void grid_draw_cell(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void grid_draw_edit_cell(int16_t, int16_t, int16_t) {}
void grid_draw_ref_cell(int16_t, int16_t, int16_t) {}
void grid_load_edit(const uint8_t*) {}
void grid_load_ref(const uint8_t*) {}
void grid_pack_edit(uint8_t*) {}
void grid_paint_at(int16_t, int16_t, int16_t, int16_t) {}
void flip_menu(int16_t) {}
void compose_menu(int16_t) {}
void shift_menu(int16_t) {}
void erase_menu(int16_t) {}
