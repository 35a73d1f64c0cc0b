// SPDX-License-Identifier: MIT
// The formats mikeron-fnt writes and reads besides the ".FNT" records and TrueType.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fnt/glyph_set.h"
#include "fnt/problem_log.h"

// What an importer reports: one line each for what it left out, moved or clipped, said once for
// the file where it is the same for many glyphs; the first hundred kept, the rest counted.
// Messages do not name the file; the caller puts its name in front.
using Warnings = ProblemLog;

// BDF 2.1: a JIS X 0208 font (ENCODING the JIS code), or with unicode an ISO 10646 font of the
// private-use characters.
std::string bdf_bytes(const GlyphSet& set, const std::string& family, bool unicode);
// The family name in the ASCII that BDF and XLFD take: full-width letters, digits and signs and
// the ideographic space become their ASCII forms; -1 with a message naming the first character
// that has none.
int bdf_family_name(const std::string& family, std::string* ascii, std::string* err);
// Either kind of BDF. A font whose cell is 16 dots high (FONT_ASCENT + FONT_DESCENT) is laid on
// the machine's cell top to top; one of another height by its baseline, two rows above the
// cell's bottom; dots outside the cell are clipped. Every importer fails, with one line saying
// what the file holds instead, when no user code gets a dot.
int bdf_read(const std::vector<uint8_t>& data, GlyphSet* set, Warnings* warnings, std::string* err);
// The same read from an open file a piece at a time, in memory of its own whatever its size.
int bdf_read_file(int fd, GlyphSet* set, Warnings* warnings, std::string* err);

// GNU Unifont hex lines, "E000:" and 64 hex digits, sorted.
std::string hex_bytes(const GlyphSet& set);
int hex_read(const std::vector<uint8_t>& data, GlyphSet* set, Warnings* warnings, std::string* err);
int hex_read_file(int fd, GlyphSet* set, Warnings* warnings, std::string* err);

// The sheet of all 188 codes: 16 columns (the low digit of the code) by 12 rows (0x762x to
// 0x777x), each dot scale x scale pixels, with a frame and the codes along the edges.
int png_sheet_bytes(const GlyphSet& set, int scale, std::vector<uint8_t>* out, std::string* err);
// A sheet in that layout at any scale, found from the image's size.
int png_sheet_read(const std::vector<uint8_t>& data, GlyphSet* set, Warnings* warnings,
                   std::string* err);

// Any font FreeType opens (TrueType, OpenType, PCF, ...): the glyphs of the private-use
// characters, or of the JIS user codes in a JIS-encoded bitmap font, rendered in monochrome at
// 16 pixels per em; a font whose ascent and descent make 16 pixels is laid on the cell top to
// top, any other with its baseline two rows above the bottom of the cell.
int freetype_read(const std::vector<uint8_t>& data, GlyphSet* set, Warnings* warnings,
                  std::string* err);
// The same with FreeType reading an open file where it needs to, not the whole of it.
int freetype_read_file(int fd, GlyphSet* set, Warnings* warnings, std::string* err);

// Places a glyph of width x height dots (rows of row_bytes bytes, left dot in bit 7) on the cell
// with its top-left dot at (left, top); false when dots fell outside the cell and were clipped.
bool place_bitmap(const uint8_t* rows, int row_bytes, int width, int height, int left, int top,
                  uint8_t* pattern);
