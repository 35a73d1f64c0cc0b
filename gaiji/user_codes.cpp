// SPDX-License-Identifier: MIT
// The user codes, their order and their private-use characters.
#include "gaiji/user_codes.h"

// Converts between codes, indexes and private-use characters by arithmetic alone, with the index
// as the link between the other two.
int user_code_index(uint16_t code) {
  int row = code >> 8, cell = code & 0xFF;
  if (row < USER_FIRST_ROW || row > USER_LAST_ROW || cell < USER_FIRST_CELL ||
      cell > USER_LAST_CELL)
    return -1;
  return (row - USER_FIRST_ROW) * USER_CELLS + (cell - USER_FIRST_CELL);
}

uint16_t user_code_at(int index) {
  // The index must be 0-187, as it is not checked: 94 gives row 0x77, cell 0x21.
  return uint16_t((USER_FIRST_ROW + index / USER_CELLS) << 8 |
                  (USER_FIRST_CELL + index % USER_CELLS));
}

uint32_t user_code_unicode(uint16_t code) {
  int index = user_code_index(code);
  return index < 0 ? 0 : USER_UNICODE_FIRST + uint32_t(index);
}

uint16_t user_code_of_unicode(uint32_t cp) {
  if (cp < USER_UNICODE_FIRST || cp > USER_UNICODE_LAST) return 0;
  return user_code_at(int(cp - USER_UNICODE_FIRST));
}
