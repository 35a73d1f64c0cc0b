// SPDX-License-Identifier: MIT
// The graphics plane: two pages of 640 x 400 four-bit pixels and a 16-entry analog palette.
#pragma once
#include <cstdint>

enum { GR_WIDTH = 640, GR_HEIGHT = 400 };

void gr_set_mode(int mode);  // 0x65: 640 x 400, 16 colours, two pages; turns the text display off
void gr_set_active_page(int page);
void gr_set_visual_page(int page);
void gr_clear(int colour);  // active page to the colour, text plane emptied, cursor to (0, 0)
void gr_set_color(int colour);
void gr_move_to(int x, int y);
void gr_line_to(int x, int y);
void gr_rectangle(int mode, int x1, int y1, int x2, int y2);  // 2 outline, 3 filled; inclusive
void gr_set_fill_mask(const uint8_t mask[8]);
void gr_remap_palette(int index, uint32_t colour);  // 0x00BBGGRR, components 0-15
void gr_remap_all_palette(const uint32_t colours[16]);
void gr_display(int on);

// The machine's side: the state that the front ends show.
struct GraphicsPlane {
  uint8_t page[2][GR_HEIGHT][GR_WIDTH];  // palette indices 0-15
  int active;                            // page drawn on
  int visual;                            // page shown
  uint32_t palette[16];                  // 0x00BBGGRR, components 0-15
  int colour;                            // current colour
  int x, y;                              // current position of gr_move_to / gr_line_to
  uint8_t fill_mask[8];                  // a byte per row, bit 7 leftmost
  bool display;                          // graphics display switch
  int mode;                              // last mode set
};
extern GraphicsPlane Gr;

void gr_power_on();  // black pages, black palette, solid fill, display on
