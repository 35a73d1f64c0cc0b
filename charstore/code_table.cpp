// SPDX-License-Identifier: MIT
// The code-table screen: its text layout, the filling of a row, the pick and its fields.
#include "charstore/code_table.h"

#include "app/menu_bar.h"
#include "app/screen.h"
#include "app/shell.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"

enum {
  TABLE_LEFT = 72,
  TABLE_TOP = 136,
  TABLE_RIGHT = 583,
  TABLE_BOTTOM = 327,
  TABLE_CELL = 32,
  LABEL_BLANK = 0,
  LABEL_TWO_SPACES = 3,
  LABEL_BUSY = 53,
};

static bool half_width_row(uint8_t row) {
  return row >= 0x29 && row <= 0x2B;
}

// A two-byte Shift-JIS character written on its own.
static void put_sjis(uint16_t sjis, int16_t col, int16_t row) {
  char s[3] = {char(sjis >> 8), char(sjis & 0xFF), 0};
  tx_locate(col, row);
  tx_puts(s);
}

void code_table_put_char(CharCode code, int16_t col, int16_t row) {
  put_sjis(jis_to_sjis(code), col, row);
}

void code_table_blank(int16_t col, int16_t row) {
  tx_locate(col, row);
  tx_puts(MenuLabels[LABEL_BLANK]);
}

void pick_field_blank(int16_t p) {
  code_table_blank(8 * p + 2, 4);
  code_table_blank(8 * p + 2, 6);
}

void busy_message_show() {
  tx_set_attr(0x43);
  tx_locate(30, 22);
  tx_puts(MenuLabels[LABEL_BUSY]);
}

void busy_message_clear() {
  for (int16_t col = 30; col <= 46; col += 4) {
    tx_set_attr(0xE1);
    code_table_blank(col, 22);
  }
}

void code_table_open(uint8_t row) {
  tx_clear(' ', 0xE1);
  ms_hide();
  gr_set_visual_page(1);
  gr_set_active_page(1);
  tx_set_attr(0xE1);
  for (int16_t i = 0; i < 6; i++) put_sjis(uint16_t(0x8251 + i), 6, 9 + 2 * i);  // ２ to ７
  for (int16_t j = 0; j < 16; j++) {
    uint16_t heading = j < 10 ? 0x824F + j : 0x8260 + (j - 10);  // ０ to ９, Ａ to Ｆ
    put_sjis(heading, 10 + 4 * j, 7);
  }
  code_table_fill(row);
  draw_title_line();
  ms_show();
}

void code_table_fill(uint8_t row) {
  static const char hex[] = "0123456789ABCDEF";
  char label[3] = {hex[row >> 4], hex[row & 0xF], 0};
  tx_set_attr(0xE1);
  tx_locate(4, 9);
  tx_puts(label);
  for (int16_t n = 1; n <= 94; n++) {
    int16_t col = 10 + 4 * (n % 16);
    int16_t line = 9 + 2 * (n / 16);
    code_table_put_char(CharCode((row << 8) + 0x20 + n), col, line);
    // A half-width character fills one cell; the blank removes the right half of whatever
    // full-width character stood there before.
    if (half_width_row(row)) {
      tx_locate(col + 1, line);
      tx_puts(MenuLabels[LABEL_TWO_SPACES]);
    }
  }
}

bool code_table_inside(int16_t x, int16_t y) {
  return x >= TABLE_LEFT && x <= TABLE_RIGHT && y >= TABLE_TOP && y <= TABLE_BOTTOM;
}

CharCode code_table_pick(uint8_t row, int16_t field) {
  bool pressed = false;
  int16_t column = 0, line = 0;
  for (;;) {
    int16_t x, y, left, right;
    ms_get_state(&x, &y, &left, &right);
    if (right) return -2;
    if (!left && pressed) break;
    if (left && !pressed) pressed = true;
    if (!pressed) history_point(SCREEN_CODE_TABLE);  // no pick begun: between operations
    // The place of a click is that of the last reading before the release.
    column = int16_t((x - TABLE_LEFT) / TABLE_CELL);
    line = int16_t((y - TABLE_TOP) / TABLE_CELL);
    if (!code_table_inside(x, y)) return -1;
  }
  int16_t n = int16_t(line * 16 + column);
  if (n == 0 || n == 95) return 0;
  CharCode code = CharCode((row << 8) + 0x20 + n);
  tx_set_attr(0xA1);
  code_table_put_char(code, 8 * field + 3, 4);
  // Clears the right half of a full-width character picked into this field before.
  if (half_width_row(row)) {
    tx_locate(8 * field + 4, 4);
    tx_puts(" ");
  }
  tx_locate(8 * field + 2, 6);
  put_hex4(uint16_t(code));
  return code;
}
