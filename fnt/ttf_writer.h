// SPDX-License-Identifier: MIT
// The TrueType outline font of a gaiji set.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fnt/glyph_set.h"

// One glyph unit grid: a dot is DOT_UNITS units and the em 16 dots, so that at 16 pixels per
// em every dot covers exactly one pixel.
enum { DOT_UNITS = 64, UNITS_PER_EM = 16 * DOT_UNITS, ASCENT_DOTS = 14, DESCENT_DOTS = 2 };

struct TtfOptions {
  std::string family = "Mikeron Gaiji";  // UTF-8
  int64_t time = 0;                      // creation time, seconds since 1970
};

// The font file: a .notdef glyph, then one glyph for each code that holds a dot, mapped from its
// private-use character. -1 with a message when the family name is not UTF-8.
int ttf_font_bytes(const GlyphSet& set, const TtfOptions& options, std::vector<uint8_t>* out,
                   std::string* err);
