// SPDX-License-Identifier: MIT
// The machine's own glyphs of Unicode characters, from the ROM the editor builds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fnt/ttf_writer.h"

// The glyph the PC-98 screen showed for each character (ascending, no repeats): 8 x 16 from the
// ANK font for ASCII and half-width katakana (0x5C as the machine's yen sign), 16 x 16 from the
// kanji ROM for the rest; a hollow box for a character the machine has no code for. The user
// codes are left out: they are the user's. -1 with a message when the ROM cannot be had.
int machine_glyphs(const std::vector<uint32_t>& unicodes, std::vector<TtfCharacter>* glyphs,
                   std::string* err);
