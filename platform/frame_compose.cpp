// The screen as a person sees it: the visual page through the palette, the text over it, the
// text cursor, the function-key guide line and the mouse pointer.
#include <cstring>

#include "platform/cg.h"
#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"

// The eight digital text colours, by attribute bits 7-5 (green, red, blue); they do not follow
// the graphics palette.
static const uint32_t TextRgb[8] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                                    0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};

enum { CURSOR_RGB = 0xFFFFFF };

static uint32_t palette_rgb(uint32_t bbggrr) {
  uint32_t r = bbggrr & 15, g = (bbggrr >> 8) & 15, b = (bbggrr >> 16) & 15;
  return (r * 17) << 16 | (g * 17) << 8 | b * 17;
}

// Eight pixels of one colour (most of an editor screen) are written in one go; mixed groups go
// two pixels at a time through a table of every pair of colours.
static void compose_graphics(uint32_t* out) {
  if (!Gr.display) {
    std::memset(out, 0, size_t(GR_WIDTH) * GR_HEIGHT * sizeof(uint32_t));
    return;
  }
  uint32_t rgb[16];
  for (int i = 0; i < 16; i++) rgb[i] = palette_rgb(Gr.palette[i]);
  uint64_t pair[256];
  for (int i = 0; i < 256; i++) pair[i] = uint64_t(rgb[i >> 4]) << 32 | rgb[i & 15];
  const uint8_t* src = &Gr.page[Gr.visual & 1][0][0];
  for (int i = 0; i < GR_WIDTH * GR_HEIGHT; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, src + i, sizeof eight);
    uint64_t first = eight & 0xFF;
    if (eight == first * 0x0101010101010101u) {
      uint32_t c = rgb[first & 15];
      for (int k = 0; k < 8; k++) out[i + k] = c;
      continue;
    }
    for (int k = 0; k < 8; k += 2) {
      uint64_t two = pair[(src[i + k] & 15) | (src[i + k + 1] & 15) << 4];
      std::memcpy(out + i + k, &two, sizeof two);
    }
  }
}

// The 16 scan lines of the pattern that one cell shows, a byte each, leftmost dot the high bit.
static void cell_pattern(const TextCell& cell, uint8_t rows[16]) {
  if (cell.kind == CELL_SINGLE) {
    std::memcpy(rows, cg_ank(uint8_t(cell.code)), 16);
    return;
  }
  bool half = false;
  const uint8_t* g = cg_glyph(cell.code, &half);
  for (int y = 0; y < 16; y++) {
    if (half)
      rows[y] = cell.kind == CELL_RIGHT ? 0 : g[y];
    else
      rows[y] = g[2 * y + (cell.kind == CELL_RIGHT ? 1 : 0)];
  }
}

// Ink is drawn in the cell's colour over the graphics; reverse fills the cell instead and lets
// the graphics show through the ink.
static void compose_cell(uint32_t* out, int col, int row, const TextCell& cell, bool blink_on) {
  uint8_t attr = cell.attr;
  bool shown = (attr & 1) && !((attr & 2) && !blink_on);
  bool reverse = attr & 4;
  uint8_t ink[16] = {};
  if (shown) {
    cell_pattern(cell, ink);
    if (attr & 8) ink[15] = 0xFF;
  }
  uint64_t any[2];
  std::memcpy(any, ink, sizeof any);
  if (!reverse && (any[0] | any[1]) == 0) return;
  uint32_t colour = TextRgb[attr >> 5];
  uint32_t* p = out + (row * 16) * GR_WIDTH + col * 8;
  for (int y = 0; y < 16; y++, p += GR_WIDTH) {
    uint8_t bits = reverse ? uint8_t(~ink[y]) : ink[y];
    for (int x = 0; x < 8; x++)
      if (bits & (0x80 >> x)) p[x] = colour;
  }
}

// The console's guide line: ten reversed boxes of five cells naming the function keys.
static void fkey_line(TextCell line[TX_COLS]) {
  for (int c = 0; c < TX_COLS; c++) line[c] = TextCell{' ', 0xE1, CELL_SINGLE};
  for (int k = 0; k < 10; k++) {
    int at = 4 + 7 * k + (k >= 5 ? 3 : 0);
    char name[6];
    std::memcpy(name, " f   ", 6);
    if (k < 9) {
      name[2] = char('1' + k);
    } else {
      name[2] = '1';
      name[3] = '0';
    }
    for (int i = 0; i < 5; i++) line[at + i] = TextCell{uint8_t(name[i]), 0xE5, CELL_SINGLE};
  }
}

static void compose_text(uint32_t* out, bool blink_on) {
  if (!Tx.display) return;
  TextCell guide[TX_COLS];
  if (Tx.fkey_line) fkey_line(guide);
  for (int r = 0; r < TX_ROWS; r++) {
    const TextCell* line = (r == TX_ROWS - 1 && Tx.fkey_line) ? guide : Tx.cell[r];
    for (int c = 0; c < TX_COLS; c++) compose_cell(out, c, r, line[c], blink_on);
  }
  if (Tx.cursor && blink_on && Tx.col >= 0 && Tx.col < TX_COLS && Tx.row >= 0 && Tx.row < TX_ROWS) {
    uint32_t* p = out + (Tx.row * 16 + 14) * GR_WIDTH + Tx.col * 8;
    for (int y = 0; y < 2; y++, p += GR_WIDTH)
      for (int x = 0; x < 8; x++) p[x] = CURSOR_RGB;
  }
}

// The arrow, hot spot at its tip (the top-left corner): 'B' black outline, 'W' white.
static const char* const Arrow[] = {
    "B",        "BB",       "BWB",       "BWWB",       "BWWWB",       "BWWWWB",
    "BWWWWWB",  "BWWWWWWB", "BWWWWWWWB", "BWWWWWWWWB", "BWWWWWBBBBB", "BWWBWWB",
    "BWB BWWB", "BB  BWWB", "B    BWWB", "     BWWB",  "      BB",
};

static void compose_pointer(uint32_t* out) {
  for (int y = 0; y < int(sizeof Arrow / sizeof Arrow[0]); y++) {
    int sy = Ms.y + y;
    if (sy < 0 || sy >= GR_HEIGHT) continue;
    for (int x = 0; Arrow[y][x]; x++) {
      int sx = Ms.x + x;
      if (sx < 0 || sx >= GR_WIDTH || Arrow[y][x] == ' ') continue;
      out[sy * GR_WIDTH + sx] = Arrow[y][x] == 'W' ? 0xFFFFFF : 0x000000;
    }
  }
}

void frame_compose(uint32_t* out, bool blink_on, bool with_pointer) {
  compose_graphics(out);
  compose_text(out, blink_on);
  if (with_pointer && Ms.shown) compose_pointer(out);
}
