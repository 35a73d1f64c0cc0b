// SPDX-License-Identifier: MIT
// The screen as a person sees it: the visual page through the palette, the text over it, the
// text cursor, the function-key guide line and the mouse pointer.
#include <cstring>

#include "platform/cg.h"
#include "platform/cg_tables.h"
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

// The palette's colours, alone and as every pair, made once for a frame.
struct Colours {
  uint32_t rgb[16];
  uint64_t pair[256];
};

static void palette_colours(Colours* c) {
  for (int i = 0; i < 16; i++) c->rgb[i] = palette_rgb(Gr.palette[i]);
  for (int i = 0; i < 256; i++) c->pair[i] = uint64_t(c->rgb[i >> 4]) << 32 | c->rgb[i & 15];
}

// Eight pixels of one colour (most of an editor screen) are written in one go; mixed groups go
// two pixels at a time through the table of every pair of colours. Lines y0 to y1 of the visual
// page go to out, which holds those lines only.
static void compose_graphics(uint32_t* out, int y0, int y1, const Colours& colours) {
  int n = (y1 - y0 + 1) * GR_WIDTH;
  if (!Gr.display) {
    std::memset(out, 0, size_t(n) * sizeof(uint32_t));
    return;
  }
  const uint32_t* rgb = colours.rgb;
  const uint64_t* pair = colours.pair;
  const uint8_t* src = &Gr.page[Gr.visual & 1][y0][0];
  for (int i = 0; i < n; i += 8) {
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
// the graphics show through the ink. band holds the cell's 16 lines.
static void compose_cell(uint32_t* band, int col, const TextCell& cell, bool blink_on) {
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
  uint32_t* p = band + col * 8;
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

// The line of cells that text row r shows.
static const TextCell* text_line(int r) {
  static TextCell guide[TX_COLS];
  if (r == TX_ROWS - 1 && Tx.fkey_line) {
    fkey_line(guide);
    return guide;
  }
  return Tx.cell[r];
}

static bool cursor_drawn(bool blink_on) {
  return Tx.cursor && blink_on && Tx.col >= 0 && Tx.col < TX_COLS && Tx.row >= 0 &&
         Tx.row < TX_ROWS;
}

// The arrow, hot spot at its tip (the top-left corner): 'B' black outline, 'W' white.
static const char* const Arrow[] = {
    "B",        "BB",       "BWB",       "BWWB",       "BWWWB",       "BWWWWB",
    "BWWWWWB",  "BWWWWWWB", "BWWWWWWWB", "BWWWWWWWWB", "BWWWWWBBBBB", "BWWBWWB",
    "BWB BWWB", "BB  BWWB", "B    BWWB", "     BWWB",  "      BB",
};
enum { ARROW_LINES = sizeof Arrow / sizeof Arrow[0] };

// The pointer's lines that fall in the band of lines y0 to y0 + 15.
static void compose_pointer(uint32_t* band, int y0) {
  for (int y = 0; y < ARROW_LINES; y++) {
    int sy = Ms.y + y;
    if (sy < y0 || sy >= y0 + 16 || sy >= GR_HEIGHT) continue;
    for (int x = 0; Arrow[y][x]; x++) {
      int sx = Ms.x + x;
      if (sx < 0 || sx >= GR_WIDTH || Arrow[y][x] == ' ') continue;
      band[(sy - y0) * GR_WIDTH + sx] = Arrow[y][x] == 'W' ? 0xFFFFFF : 0x000000;
    }
  }
}

// The 16 lines that text row r covers, every layer.
static void compose_band(uint32_t* band, int r, bool blink_on, bool with_pointer,
                         const Colours& colours) {
  compose_graphics(band, r * 16, r * 16 + 15, colours);
  if (Tx.display) {
    const TextCell* line = text_line(r);
    for (int c = 0; c < TX_COLS; c++) compose_cell(band, c, line[c], blink_on);
    if (cursor_drawn(blink_on) && Tx.row == r) {
      uint32_t* p = band + 14 * GR_WIDTH + Tx.col * 8;
      for (int y = 0; y < 2; y++, p += GR_WIDTH)
        for (int x = 0; x < 8; x++) p[x] = CURSOR_RGB;
    }
  }
  if (with_pointer && Ms.shown) compose_pointer(band, r * 16);
}

void frame_compose(uint32_t* out, bool blink_on, bool with_pointer) {
  Colours colours;
  palette_colours(&colours);
  for (int r = 0; r < TX_ROWS; r++)
    compose_band(out + r * 16 * GR_WIDTH, r, blink_on, with_pointer, colours);
}

// What the last frame_compose_changes composed from, and the lines drawn on since.
static struct {
  bool valid;
  uint32_t palette[16];
  bool gr_display, tx_display, fkey_line, blink_on;
  int visual;
  bool cursor;
  int cursor_col, cursor_row;
  bool pointer;
  int pointer_x, pointer_y;
  TextCell cell[TX_ROWS][TX_COLS];
  uint8_t user[CG_USER_CODES][32];
} Last;
static bool Touched[GR_HEIGHT];

void frame_touch_lines(int y0, int y1) {
  y0 = y0 < 0 ? 0 : y0;
  y1 = y1 >= GR_HEIGHT ? GR_HEIGHT - 1 : y1;
  for (int y = y0; y <= y1; y++) Touched[y] = true;
}

void frame_touch_all() {
  Last.valid = false;
}

static void pointer_rows(int y, bool band[TX_ROWS]) {
  for (int sy = y; sy < y + ARROW_LINES; sy++)
    if (sy >= 0 && sy < GR_HEIGHT) band[sy / 16] = true;
}

// Which bands may show something else than in the last frame.
static void changed_bands(bool blink_on, bool with_pointer, bool band[TX_ROWS]) {
  bool all = !Last.valid || std::memcmp(Last.palette, Gr.palette, sizeof Last.palette) != 0 ||
             Last.gr_display != Gr.display || Last.visual != Gr.visual ||
             Last.tx_display != Tx.display || Last.fkey_line != Tx.fkey_line ||
             std::memcmp(Last.user, CgUser, sizeof Last.user) != 0;
  bool blink = Last.blink_on != blink_on;
  for (int r = 0; r < TX_ROWS; r++) {
    band[r] = all;
    for (int y = r * 16; y < r * 16 + 16; y++) band[r] = band[r] || Touched[y];
    if (std::memcmp(Last.cell[r], Tx.cell[r], sizeof Last.cell[r]) != 0) band[r] = true;
    if (blink && !band[r])
      for (const TextCell& c : Tx.cell[r])
        if ((c.attr & 0x03) == 0x03) band[r] = true;
  }
  bool cursor = cursor_drawn(blink_on);
  if (cursor != Last.cursor || Tx.col != Last.cursor_col || Tx.row != Last.cursor_row) {
    if (Last.cursor) band[Last.cursor_row] = true;
    if (cursor) band[Tx.row] = true;
  }
  bool pointer = with_pointer && Ms.shown;
  if (pointer != Last.pointer || Ms.x != Last.pointer_x || Ms.y != Last.pointer_y) {
    if (Last.pointer) pointer_rows(Last.pointer_y, band);
    if (pointer) pointer_rows(Ms.y, band);
  }
  Last.valid = true;
  std::memcpy(Last.palette, Gr.palette, sizeof Last.palette);
  Last.gr_display = Gr.display;
  Last.visual = Gr.visual;
  Last.tx_display = Tx.display;
  Last.fkey_line = Tx.fkey_line;
  Last.blink_on = blink_on;
  std::memcpy(Last.user, CgUser, sizeof Last.user);
  std::memcpy(Last.cell, Tx.cell, sizeof Last.cell);
  Last.cursor = cursor;
  Last.cursor_col = Tx.col;
  Last.cursor_row = Tx.row;
  Last.pointer = pointer;
  Last.pointer_x = Ms.x;
  Last.pointer_y = Ms.y;
  std::memset(Touched, 0, sizeof Touched);
}

int frame_compose_changes(uint32_t* out, bool blink_on, bool with_pointer,
                          bool changed[GR_HEIGHT]) {
  static uint32_t band[16 * GR_WIDTH];
  bool todo[TX_ROWS];
  changed_bands(blink_on, with_pointer, todo);
  Colours colours;
  palette_colours(&colours);
  int n = 0;
  for (int r = 0; r < TX_ROWS; r++) {
    for (int y = r * 16; y < r * 16 + 16; y++) changed[y] = false;
    if (!todo[r]) continue;
    compose_band(band, r, blink_on, with_pointer, colours);
    for (int y = 0; y < 16; y++) {
      uint32_t* line = out + (r * 16 + y) * GR_WIDTH;
      const uint32_t* now = band + y * GR_WIDTH;
      if (std::memcmp(line, now, GR_WIDTH * sizeof(uint32_t)) == 0) continue;
      std::memcpy(line, now, GR_WIDTH * sizeof(uint32_t));
      changed[r * 16 + y] = true;
      n++;
    }
  }
  return n;
}

bool frame_blinks() {
  if (Tx.cursor) return true;
  for (const auto& row : Tx.cell)
    for (const TextCell& c : row)
      if ((c.attr & 0x03) == 0x03) return true;
  return false;
}
