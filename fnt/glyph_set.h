// SPDX-License-Identifier: MIT
// A gaiji set as mikeron-fnt holds it: the 16 x 16 pattern of each of the 188 user codes,
// read from and written to the 34-byte records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fnt/problem_log.h"
#include "gaiji/fnt_records.h"
#include "gaiji/user_codes.h"

struct GlyphSet {
  uint8_t pattern[USER_CODES][FNT_PATTERN_BYTES];  // by user-code index; all zero: blank
};

inline bool glyph_dot(const uint8_t* pattern, int x, int y) {
  return pattern[2 * y + x / 8] >> (7 - x % 8) & 1;
}
inline void glyph_set_dot(uint8_t* pattern, int x, int y) {
  pattern[2 * y + x / 8] |= uint8_t(0x80 >> (x % 8));
}
inline bool glyph_blank(const GlyphSet& set, int index) {
  return fnt_pattern_blank(set.pattern[index]);
}

// "7621" for a code or a character in messages and in the text formats.
std::string hex_code(unsigned v);
// The value of a hex digit, -1 for any other character.
int hex_digit(char c);

// What reading a record file found, for `info` and for the warnings of the other commands.
struct RecordFileReport {
  size_t bytes = 0;
  size_t records = 0;
  bool state_file = false;  // 188 records in code order: the character generator's state
  ProblemLog problems;      // the first hundred, and a count of each kind
};

// Reads a ".FNT" file or a state file into set (blank first). Records are taken in file order,
// as the editor's load does: a later record of a code replaces an earlier one, records outside
// the user rows and an incomplete tail are left out; each is listed in report. The file is read
// in pieces, in memory of its own whatever its size. -1 with a message naming the file when it
// cannot be read.
int read_record_file(const std::string& path, GlyphSet* set, RecordFileReport* report,
                     std::string* err);

// The records of every code that holds a dot, in ascending code order.
std::vector<uint8_t> fnt_file_bytes(const GlyphSet& set);

// Whether no code of the set holds a dot.
bool set_blank(const GlyphSet& set);
// What an import that found no dot says, one line: of the glyphs it read, at_user_codes were
// at the user codes (all blank) and elsewhere were at other characters.
std::string nothing_found(size_t at_user_codes, size_t elsewhere);
// "2 glyphs placed on the baseline, two rows above the bottom of the cell, 1 of them clipped".
std::string placed_on_baseline(size_t placed, size_t clipped);
