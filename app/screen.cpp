// SPDX-License-Identifier: MIT
// The fixed graphics of both pages, the main screen's text, the title and the file-name line.
#include "app/screen.h"

#include "app/menu_bar.h"
#include "fontfile/font_file.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"

static void line(int x1, int y1, int x2, int y2) {
  gr_move_to(x1, y1);
  gr_line_to(x2, y2);
}

void draw_static_screens() {
  gr_set_visual_page(0);
  gr_set_active_page(1);
  gr_clear(0);
  gr_set_active_page(0);
  gr_clear(0);

  // The reference grid (left) and the edit grid (right), 16 x 16 cells of 16 pixels.
  gr_set_color(2);
  for (int k = 0; k <= 16; k++) {
    line(32 + 16 * k, 112, 32 + 16 * k, 368);
    line(352 + 16 * k, 112, 352 + 16 * k, 368);
    line(32, 112 + 16 * k, 288, 112 + 16 * k);
    line(352, 112 + 16 * k, 608, 112 + 16 * k);
  }
  // The order matters: the edges in 10 lie over the lines and the frame, and the short line
  // in 12 between the grids over the edge, so that the FILE screen shows one divided frame.
  gr_set_color(12);
  gr_rectangle(2, 32, 112, 608, 384);
  gr_set_color(10);
  gr_move_to(32, 368);
  gr_line_to(32, 112);
  gr_line_to(288, 112);
  gr_move_to(608, 368);
  gr_line_to(608, 112);
  gr_line_to(352, 112);
  line(32, 368, 608, 368);
  gr_set_color(12);
  line(289, 368, 351, 368);

  for (int16_t p = 0; p <= 9; p++) {
    gr_set_active_page(0);
    draw_button_frame(p, 0);
    gr_set_active_page(1);
    draw_button_frame(p, 0);
  }

  // Page 1: the code table, 16 columns by 6 rows of 32-pixel cells.
  gr_set_color(2);
  for (int k = 0; k <= 16; k++) line(72 + 32 * k, 136, 72 + 32 * k, 328);
  for (int k = 0; k <= 6; k++) line(72, 136 + 32 * k, 584, 136 + 32 * k);
  gr_set_color(4);
  gr_rectangle(3, 73, 137, 103, 167);
  gr_rectangle(3, 553, 297, 583, 327);
}

void put_at(int16_t col, int16_t row, int16_t attr, const char* s) {
  tx_set_attr(attr);
  put_plain(col, row, s);
}

void put_plain(int16_t col, int16_t row, const char* s) {
  tx_locate(col, row);
  tx_puts(s);
}

void redraw_main_screen() {
  tx_clear(' ', 0xE1);
  ms_hide();
  gr_set_visual_page(0);
  gr_set_active_page(0);
  gr_remap_palette(2, EditorPalette[2]);
  gr_remap_palette(4, EditorPalette[4]);
  gr_remap_palette(12, EditorPalette[12]);
  put_at(16, 23, 0xC5, "\x20\x8E\x51\x81\x40\x8F\xC6\x20");  // " 参　照 "
  put_at(56, 23, 0xC5, "\x20\x95\xD2\x81\x40\x8F\x57\x20");  // " 編　集 "
  draw_title_line();
  draw_main_labels();
  draw_file_name_line(0, 24);
  ms_show();
}

void draw_title_line() {
  // "外字フォントエディター"
  put_at(19, 1, 0xA1,
         "\x8A\x4F\x8E\x9A\x83\x74\x83\x48\x83\x93\x83\x67\x83\x47\x83\x66\x83\x42\x83\x5E\x81"
         "\x5B");
  put_at(41, 1, 0xC1, "\x81\x77\x83\x7E\x83\x50\x83\x8D\x83\x93\x81\x78");  // "『ミケロン』"
  put_at(55, 1, 0xE1,
         "\x85\x75"
         "er 2.0");  // "Ver 2.0", the V half-width double-byte
}

void draw_file_name_line(int16_t col, int16_t row) {
  // The blanks take whatever attribute is current; with col above 0 they run into the next row.
  for (int i = 1; i <= 7; i++) {
    tx_locate(col + 10 * i, row);
    tx_puts("          ");
  }
  put_at(col, row, 0x21, "Font file:");
  put_at(col + 10, row, 0xA1, CurrentFileName[0] ? CurrentFileName : "NONAME");
}
