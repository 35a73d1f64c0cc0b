// SPDX-License-Identifier: MIT
// The ".FNT" file: headerless 34-byte records of the user codes.
#pragma once
#include <cstdint>

enum { FILE_NAME_BYTES = 66, FILE_NAME_MAX = 61 };  // 61 characters leave room for ".FNT"
extern char CurrentFileName[FILE_NAME_BYTES];

int16_t load_font_file();
int16_t save_font_file();
