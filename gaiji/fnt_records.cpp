// SPDX-License-Identifier: MIT
// The 34-byte records of the user codes.
#include "gaiji/fnt_records.h"

#include <cstring>

// Packs and reads big-endian codes and fixed-size patterns in the caller's buffers, without
// checking the code's range.
uint16_t fnt_record_code(const uint8_t* record) {
  return uint16_t(record[0] << 8 | record[1]);
}

void fnt_record_make(uint16_t code, const uint8_t* pattern, uint8_t* record) {
  // Moved before the code bytes are stored, so a pattern overlapping them is still read intact.
  std::memmove(record + 2, pattern, FNT_PATTERN_BYTES);
  record[0] = uint8_t(code >> 8);
  record[1] = uint8_t(code);
}

bool fnt_pattern_blank(const uint8_t* pattern) {
  for (int i = 0; i < FNT_PATTERN_BYTES; i++)
    if (pattern[i]) return false;
  return true;
}
