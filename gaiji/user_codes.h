// SPDX-License-Identifier: MIT
// The user codes: rows 0x76 and 0x77 of JIS, their order, and the private-use characters they
// stand for outside the machine.
#pragma once
#include <cstdint>

enum {
  USER_CODES = 188,
  USER_FIRST_ROW = 0x76,
  USER_LAST_ROW = 0x77,
  USER_FIRST_CELL = 0x21,
  USER_LAST_CELL = 0x7E,
  USER_CELLS = 94,
};

// 0-187 in code order (0x7621 is 0, 0x777E is 187), or -1 when the code is not a user code.
int user_code_index(uint16_t code);
// The code at index 0-187.
uint16_t user_code_at(int index);

// U+E000 + the index: the order of the first user row of Windows' Shift-JIS (F040-F0FC), so
// that a converted set lines up with what Windows calls the same characters.
enum : uint32_t { USER_UNICODE_FIRST = 0xE000, USER_UNICODE_LAST = 0xE000 + USER_CODES - 1 };
// The private-use character of a user code, 0 when the code is not one.
uint32_t user_code_unicode(uint16_t code);
// The user code of a private-use character, 0 when the character is not one of them.
uint16_t user_code_of_unicode(uint32_t cp);
