// SPDX-License-Identifier: MIT
// The records of a ".FNT" file and of the character-generator state file: the code's two
// bytes (row, then cell), then its 16 x 16 pattern, two bytes a dot row, left dot in bit 7.
#pragma once
#include <cstdint>

enum { FNT_RECORD_BYTES = 34, FNT_PATTERN_BYTES = 32 };

uint16_t fnt_record_code(const uint8_t* record);
// The pattern may already sit at record + 2 (the editor's glyph buffer holds both).
void fnt_record_make(uint16_t code, const uint8_t* pattern, uint8_t* record);
// A pattern without a set dot; such codes are not written to a ".FNT" file.
bool fnt_pattern_blank(const uint8_t* pattern);
