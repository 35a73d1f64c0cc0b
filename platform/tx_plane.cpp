// SPDX-License-Identifier: MIT
// The text plane: clearing, the position, the attribute and Shift-JIS output into the cells.
#include <algorithm>

#include "platform/sjis.h"
#include "platform/tx.h"

TextPlane Tx;

void tx_power_on() {
  tx_clear(' ', 0xE1);
  Tx.col = Tx.row = 0;
  Tx.attr = 0xE1;
  Tx.display = true;
  Tx.cursor = true;
  Tx.fkey_line = true;
}

void tx_clear(int ch, int attr) {
  for (auto& row : Tx.cell)
    for (TextCell& c : row) c = TextCell{uint16_t(ch & 0xFF), uint8_t(attr), CELL_SINGLE};
}

// A position off the plane is brought to its nearest cell.
void tx_locate(int col, int row) {
  Tx.col = std::clamp(col, 0, TX_COLS - 1);
  Tx.row = std::clamp(row, 0, TX_ROWS - 1);
}

void tx_set_attr(int attr) {
  Tx.attr = uint8_t(attr);
}

void tx_display(int on) {
  Tx.display = on != 0;
}

void tx_cursor(int on) {
  Tx.cursor = on != 0;
}

static bool is_lead_byte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEE);
}

// The cells are written in reading order from the position: past column 79 the text goes on in
// the next row, and what would fall past the last row is dropped.
void tx_puts(const char* s) {
  int at = Tx.row * TX_COLS + Tx.col;
  auto put = [&](uint16_t code, uint8_t kind) {
    if (at < TX_COLS * TX_ROWS) Tx.cell[at / TX_COLS][at % TX_COLS] = TextCell{code, Tx.attr, kind};
    at++;
  };
  const auto* p = reinterpret_cast<const uint8_t*>(s);
  while (*p && at < TX_COLS * TX_ROWS) {
    uint8_t b1 = *p++;
    if (!is_lead_byte(b1) || *p == 0) {  // a lead byte at the very end stands alone
      put(b1, CELL_SINGLE);
      continue;
    }
    uint8_t b2 = *p++;
    uint16_t sjis = uint16_t(b1 << 8 | b2);
    if (sjis == 0x8140) {
      put(' ', CELL_SINGLE);
      put(' ', CELL_SINGLE);
    } else if (b1 == 0x85 || (b1 == 0x86 && b2 < 0x9F)) {
      put(sjis_to_jis(sjis), CELL_HALF);
    } else {
      uint16_t jis = sjis_to_jis(sjis);
      put(jis, CELL_LEFT);
      put(jis, CELL_RIGHT);
    }
  }
}
