// SPDX-License-Identifier: MIT
// The graphics plane: pages, palette, lines, rectangles and the fill mask.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/tx.h"

GraphicsPlane Gr;

// The drawing processor takes 16-bit signed coordinates; anything beyond is cut to that range
// so that a wild argument costs a bounded walk, never an overflow.
static int coord(int v) {
  return std::clamp(v, -32768, 32767);
}

static void plot(int x, int y) {
  if (x >= 0 && x < GR_WIDTH && y >= 0 && y < GR_HEIGHT) {
    Gr.page[Gr.active][y][x] = uint8_t(Gr.colour);
    frame_touch_lines(y, y);
  }
}

// Bresenham from (x1, y1) to (x2, y2), both ends drawn, pixels off the screen skipped.
static void draw_line(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

static void fill_rect(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, GR_WIDTH - 1), y2 = std::min(y2, GR_HEIGHT - 1);
  uint8_t c = uint8_t(Gr.colour);
  if (x1 <= x2) frame_touch_lines(y1, y2);
  for (int y = y1; y <= y2; y++) {
    uint8_t bits = Gr.fill_mask[y & 7];
    uint8_t* row = Gr.page[Gr.active][y];
    if (bits == 0xFF) {
      if (x1 <= x2) std::memset(row + x1, c, size_t(x2 - x1 + 1));
      continue;
    }
    for (int x = x1; x <= x2; x++)
      if (bits & (0x80 >> (x & 7))) row[x] = c;
  }
}

void gr_power_on() {
  std::memset(&Gr, 0, sizeof Gr);
  std::memset(Gr.fill_mask, 0xFF, sizeof Gr.fill_mask);
  Gr.display = true;
  frame_touch_all();
}

void gr_set_mode(int mode) {
  Gr.mode = mode;
  if (mode == 0x65) Tx.display = false;
}

void gr_set_active_page(int page) {
  if (page == 0 || page == 1) Gr.active = page;
}

void gr_set_visual_page(int page) {
  if (page == 0 || page == 1) Gr.visual = page;
}

void gr_clear(int colour) {
  std::memset(Gr.page[Gr.active], colour & 15, sizeof Gr.page[0]);
  frame_touch_lines(0, GR_HEIGHT - 1);
  tx_clear(' ', 0xE1);
  tx_locate(0, 0);
}

void gr_set_color(int colour) {
  Gr.colour = colour & 15;
}

void gr_move_to(int x, int y) {
  Gr.x = coord(x), Gr.y = coord(y);
}

void gr_line_to(int x, int y) {
  x = coord(x), y = coord(y);
  draw_line(Gr.x, Gr.y, x, y);
  Gr.x = x, Gr.y = y;
}

void gr_rectangle(int mode, int x1, int y1, int x2, int y2) {
  x1 = coord(x1), y1 = coord(y1), x2 = coord(x2), y2 = coord(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (mode == 3) {
    fill_rect(x1, y1, x2, y2);
  } else if (mode == 2) {
    draw_line(x1, y1, x2, y1);
    draw_line(x1, y2, x2, y2);
    draw_line(x1, y1, x1, y2);
    draw_line(x2, y1, x2, y2);
  }
}

void gr_set_fill_mask(const uint8_t mask[8]) {
  std::memcpy(Gr.fill_mask, mask, sizeof Gr.fill_mask);
}

// Components are four bits; anything above is dropped as the palette registers would.
void gr_remap_palette(int index, uint32_t colour) {
  if (index >= 0 && index < 16) Gr.palette[index] = colour & 0x0F0F0F;
}

void gr_remap_all_palette(const uint32_t colours[16]) {
  for (int i = 0; i < 16; i++) gr_remap_palette(i, colours[i]);
}

void gr_display(int on) {
  Gr.display = on != 0;
}
