// SPDX-License-Identifier: MIT
// Character codes: the JIS to Shift-JIS conversion, the hex display and the paging order.
#include "charstore/codes.h"

#include "app/shell.h"
#include "platform/tx.h"

uint16_t jis_to_sjis(CharCode code) {
  uint16_t j1 = (uint16_t(code) >> 8) & 0xFF;
  uint16_t j2 = uint16_t(code) & 0xFF;
  uint16_t lead = ((j1 + 1) >> 1) + 0x70;
  if (j1 >= 0x5F) lead += 0x40;
  uint16_t trail;
  if (j1 & 1) {
    trail = j2 + 0x1F;
    if (j2 >= 0x60) trail++;  // the trail byte skips 0x7F
  } else {
    trail = j2 + 0x7E;
  }
  return uint16_t((lead << 8) | (trail & 0xFF));
}

void put_hex4(uint16_t value) {
  char digits[5];
  for (int i = 0; i < 4; i++) {
    char c = char(0x30 + ((value >> (12 - 4 * i)) & 0xF));
    if (c > 0x39) c += 7;
    digits[i] = c;
  }
  digits[4] = 0;
  tx_puts(digits);
}

// Rows 0x28, 0x2E, 0x2F, 0x74, 0x75 and 0x78 are skipped; the user rows come last, after the
// extension rows 0x79-0x7C when the character generator has them.
uint8_t code_row_next(uint8_t row) {
  switch (row) {
    case 0x27:
      return 0x29;
    case 0x2D:
      return 0x30;
    case 0x73:
      return ExtRowsPresent ? 0x79 : 0x76;
    case 0x7C:
      return 0x76;
    case 0x77:
      return 0x21;
    default:
      return uint8_t(row + 1);
  }
}

uint8_t code_row_prev(uint8_t row) {
  switch (row) {
    case 0x21:
      return 0x77;
    case 0x29:
      return 0x27;
    case 0x30:
      return 0x2D;
    case 0x76:
      return ExtRowsPresent ? 0x7C : 0x73;
    case 0x79:
      return 0x73;
    default:
      return uint8_t(row - 1);
  }
}
