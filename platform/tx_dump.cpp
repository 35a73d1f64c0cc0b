// SPDX-License-Identifier: MIT
// The text plane as text and as attribute bytes, for the headless machine's outputs.
#include <cstdio>

#include "platform/sjis.h"
#include "platform/tx.h"

// A single-byte code as the host shows it: ASCII, the half-width katakana, blank for 0.
static std::string single_byte_utf8(uint8_t b) {
  if (b == 0 || b == ' ') return " ";
  if (b > 0x20 && b < 0x7F) return std::string(1, char(b));
  if (b >= 0xA1 && b <= 0xDF) return utf8_of(0xFF61 + (b - 0xA1));
  return utf8_of(0xFFFD);
}

// Whether the cell after (r, c) in reading order is the right half of the same code.
static bool right_half_follows(int r, int c) {
  int next = r * TX_COLS + c + 1;
  if (next >= TX_ROWS * TX_COLS) return false;
  const TextCell& right = Tx.cell[next / TX_COLS][next % TX_COLS];
  return right.kind == CELL_RIGHT && right.code == Tx.cell[r][c].code;
}

// A full-width character is written once, at its left half. A half whose other half was
// overwritten shows only half a glyph on the screen; it is written as a blank, so that the
// cells after it keep their columns.
std::string tx_dump_text() {
  std::string out;
  for (int r = 0; r < TX_ROWS; r++) {
    std::string line;
    for (int c = 0; c < TX_COLS; c++) {
      const TextCell& cell = Tx.cell[r][c];
      switch (cell.kind) {
        case CELL_SINGLE:
          line += single_byte_utf8(uint8_t(cell.code));
          break;
        case CELL_HALF:
          line += jis_to_utf8(cell.code);
          break;
        case CELL_LEFT:
          line += right_half_follows(r, c) ? jis_to_utf8(cell.code) : std::string(" ");
          break;
        default: {
          const TextCell* left = c > 0 ? &Tx.cell[r][c - 1] : nullptr;
          if (!left || left->kind != CELL_LEFT || left->code != cell.code) line += ' ';
        }
      }
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

// Lower-case hex, as the palette of the `state` output.
std::string tx_dump_attrs() {
  std::string out;
  char hex[4];
  for (int r = 0; r < TX_ROWS; r++) {
    for (int c = 0; c < TX_COLS; c++) {
      std::snprintf(hex, sizeof hex, "%02x", Tx.cell[r][c].attr);
      if (c > 0) out += ' ';
      out += hex;
    }
    out += '\n';
  }
  return out;
}
