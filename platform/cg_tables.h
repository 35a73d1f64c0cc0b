// SPDX-License-Identifier: MIT
// The character generator's pattern tables, shared by the files that fill and read them.
#pragma once
#include <cstdint>
#include <string>

enum {
  CG_FIRST_ROW = 0x21,
  CG_LAST_ROW = 0x7C,  // the last row a font ROM holds
  CG_ROWS = CG_LAST_ROW - CG_FIRST_ROW + 1,
  CG_CELLS = 94,  // cells 0x21-0x7E
  CG_HALF_FIRST_ROW = 0x29,
  CG_HALF_ROWS = 3,  // rows 0x29-0x2B are 8 dots wide
};

// 16 x 16 patterns, two bytes a dot row, for every row of the ROM; the slots of the half-width
// rows and of the user rows are not read.
extern uint8_t CgFull[CG_ROWS][CG_CELLS][32];
// 8 x 16 patterns, one byte a dot row, of rows 0x29-0x2B.
extern uint8_t CgHalf[CG_HALF_ROWS][CG_CELLS][16];
// 8 x 16 patterns of the single-byte codes.
extern uint8_t CgAnk[256][16];
// The 188 user codes, rows 0x76 and 0x77, in code order.
extern uint8_t CgUser[188][32];

// Blanks the ROM tables (not the user rows) before they are filled.
void cg_rom_clear();
// Row 0x29 is JIS X 0201 Roman, row 0x2A up to cell 0x5F its katakana 0xA1-0xDF: copies of
// the single-byte glyphs.
void cg_half_from_ank();

// Where cg_rom_from_fonts looks for the bitmap fonts; empty: $MIKERON_FONT_DIR, else Debian's
// X11 misc font directory.
extern std::string CgFontDir;
