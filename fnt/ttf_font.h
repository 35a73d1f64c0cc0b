// SPDX-License-Identifier: MIT
// The glyphs of a TrueType font being written, as the table writers of fnt/ttf_*.cpp share them.
#pragma once
#include <cstdint>
#include <vector>

#include "fnt/outline.h"
#include "fnt/sfnt_bytes.h"
#include "fnt/ttf_writer.h"

struct TtfGlyph {
  uint32_t unicode;  // 0 for .notdef
  int width;         // dots: 8 or 16
  uint8_t pattern[FNT_PATTERN_BYTES];
  int numberOfContours, numberOfPoints;
  int xMin, yMin, xMax, yMax;  // font units; all 0 without contours
  std::vector<uint8_t> glyf;   // its simple-glyph data, empty without contours
  int advance() const { return width * DOT_UNITS; }
};

// The embedded bitmaps of the strike at 16 pixels per em: every glyph, its dots as drawn.
void write_EBDT_EBLC(const std::vector<TtfGlyph>& glyphs, std::vector<uint8_t>* EBDT,
                     std::vector<uint8_t>* EBLC);
