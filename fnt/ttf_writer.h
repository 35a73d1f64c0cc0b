// SPDX-License-Identifier: MIT
// The TrueType outline font of a gaiji set, and of any few characters of the machine.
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
  bool bitmap_strike = true;  // the dots at 16 pixels per em beside the outlines (EBLC, EBDT)
};

// The font file: a .notdef glyph, then one glyph for each code that holds a dot, mapped from its
// private-use character. -1 with a message when the family name is not UTF-8.
int ttf_font_bytes(const GlyphSet& set, const TtfOptions& options, std::vector<uint8_t>* out,
                   std::string* err);

// A character of the font: its 16 rows of dots, two bytes a row (left dot in bit 7 of the
// first), of which the left width dots are used; width is 8 (half-width) or 16.
struct TtfCharacter {
  uint32_t unicode;  // in the Basic Multilingual Plane
  int width;
  uint8_t pattern[FNT_PATTERN_BYTES];
};

// The same font of the given characters, in ascending order of unicode, blank ones kept (a
// space has an advance and no outline).
int ttf_characters_font_bytes(const std::vector<TtfCharacter>& characters,
                              const TtfOptions& options, std::vector<uint8_t>* out,
                              std::string* err);
