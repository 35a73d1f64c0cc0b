// SPDX-License-Identifier: MIT
// GNU Unifont hex lines out and in.
#include <cstring>
#include <memory>
#include <string_view>

#include "fnt/formats.h"
#include "fnt/line_reader.h"

// Writes a set as hex lines and reads such lines back into a set. hex_bytes gives each code that
// holds a dot one line: its Unicode character, a colon and 64 digits. hex_read and hex_read_file
// differ only in where the LineReader gets its lines; read_hex does the parsing for both. A
// malformed line ends the read with -1, while a well-formed line for another character is just
// counted.
std::string hex_bytes(const GlyphSet& set) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < USER_CODES; i++) {
    if (glyph_blank(set, i)) continue;
    out += hex_code(user_code_unicode(user_code_at(i)));
    out += ':';
    for (uint8_t b : set.pattern[i]) {
      // High half first: 0x3C is written "3C".
      out += digits[b >> 4];
      out += digits[b & 15];
    }
    out += '\n';
  }
  return out;
}

namespace {

int read_hex(LineReader* lines, GlyphSet* set, Warnings* warnings, std::string* err) {
  std::memset(set, 0, sizeof *set);
  int line_number = 0, outside = 0, found = 0, seen[USER_CODES] = {};
  std::string_view line;
  while (line_reader_next(lines, &line)) {
    // Empty lines are counted as well, so the number in a message is the line's true place in the
    // file.
    line_number++;
    if (line.empty()) continue;
    std::string where = "line " + grouped(size_t(line_number)) + ": ";
    size_t colon = line.find(':');
    // At most six digits keeps cp within 24 bits, so the shifts below cannot overflow.
    if (colon == std::string_view::npos || colon == 0 || colon > 6) {
      *err = where + "not a hex line (a code of up to 6 hex digits, ':', then the glyph)";
      return -1;
    }
    uint32_t cp = 0;
    for (char c : line.substr(0, colon)) {
      if (hex_digit(c) < 0) {
        *err = where + "the code is not a hex number";
        return -1;
      }
      cp = cp << 4 | uint32_t(hex_digit(c));
    }
    std::string_view glyph = line.substr(colon + 1);
    // The digits are checked before the code is looked up, so a malformed glyph fails the read
    // even when its character would be left out.
    for (char c : glyph) {
      if (hex_digit(c) < 0) {
        *err = where + "the glyph holds a character that is not a hex digit";
        return -1;
      }
    }
    if (glyph.size() % 2) {
      *err = where + "the glyph has an odd number of hex digits (" + std::to_string(glyph.size()) +
             ")";
      return -1;
    }
    if (glyph.size() != 32 && glyph.size() != 64) {
      *err = where + "the glyph has " + std::to_string(glyph.size()) +
             " hex digits; 8 x 16 has 32 and 16 x 16 has 64";
      return -1;
    }
    uint16_t code = user_code_of_unicode(cp);
    // 0 means the character stands for no user code.
    if (code == 0) {
      outside++;
      continue;
    }
    int index = user_code_index(code);
    if (seen[index]++) {
      if (warnings->keeps())
        warnings->add("repeated code|repeated codes",
                      where + "U+" + hex_code(cp) + " appears again; the later glyph counts");
      else
        warnings->count("repeated code|repeated codes");
    }
    // Counts lines, not codes: a repeated code adds to it each time.
    found++;
    uint8_t rows[32];
    // 32 digits make 1 byte a row, 64 make 2; either way there are 16 rows.
    int row_bytes = int(glyph.size() / 32);
    for (size_t k = 0; k < glyph.size() / 2; k++)
      rows[k] = uint8_t(hex_digit(glyph[2 * k]) << 4 | hex_digit(glyph[2 * k + 1]));
    // Cleared first, so a repeated code's later glyph replaces the earlier one instead of merging
    // with it.
    std::memset(set->pattern[index], 0, FNT_PATTERN_BYTES);
    place_bitmap(rows, row_bytes, 8 * row_bytes, 16, 0, 0, set->pattern[index]);
  }
  // Checked before the blank test, so that a failed read is not reported as a font without glyphs.
  if (lines->error) {
    *err = std::string("cannot read it: ") + std::strerror(lines->error);
    return -1;
  }
  // The line that was too long never reached the loop's counter, hence the 1 added.
  if (lines->too_long) {
    *err = "line " + grouped(size_t(line_number) + 1) + " is longer than " +
           std::to_string(LineReader::MAX_LINE / 1024) + " KB; is it a hex font?";
    return -1;
  }
  if (set_blank(*set)) {
    *err = nothing_found(size_t(found), size_t(outside));
    return -1;
  }
  if (outside)
    warnings->add("glyphs outside the user codes",
                  count_of(size_t(outside), "glyph", "glyphs") +
                      " outside the private-use characters U+E000-U+E0BB left out");
  return 0;
}

}  // namespace

// A glyph of 32 digits is 8 dots wide and goes into the left half of the cell.
int hex_read(const std::vector<uint8_t>& data, GlyphSet* set, Warnings* warnings,
             std::string* err) {
  auto lines = std::make_unique<LineReader>();
  line_reader_memory(lines.get(), data.data(), data.size());
  return read_hex(lines.get(), set, warnings, err);
}

int hex_read_file(int fd, GlyphSet* set, Warnings* warnings, std::string* err) {
  auto lines = std::make_unique<LineReader>();
  line_reader_file(lines.get(), fd);
  return read_hex(lines.get(), set, warnings, err);
}
