// SPDX-License-Identifier: MIT
// The character generator: ROM patterns from the fonts and from a ROM dump, the user rows and
// their state file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/cg.h"
#include "platform/cg_tables.h"
#include "tests/support/ft_face.h"
#include "tests/support/headless.h"

namespace {

const char* const FontDir = "/usr/share/fonts/X11/misc";

// Tests share one ROM within the process, so the fonts are read once. ASSERT_EQ leaves the
// function before built is set, so a build that failed is tried again by the next caller.
void load_font_rom() {
  static bool built = false;
  if (built) return;
  std::string err;
  ASSERT_EQ(cg_rom_from_fonts(&err), 0) << err;
  cg_set_ext_rows(true);
  built = true;
}

// Two header bytes, then room for 32 bytes of dots. The second header byte is 2 for a full-width
// pattern (16 rows of two bytes) and 1 for a half-width one (16 rows of one byte, the last 16
// bytes unused).
struct Pattern {
  uint8_t b[34];
};

// The buffer is filled first so that bytes the read did not write can be told from bytes it wrote
// as zero; the half-width tests look for the fill in b[18] to b[33].
Pattern read_pattern(uint16_t code, uint8_t fill = 0xAA) {
  Pattern p;
  std::memset(p.b, fill, sizeof p.b);
  cg_read_pattern(code, p.b);
  return p;
}

bool all_bytes(const uint8_t* p, int n, uint8_t v) {
  for (int i = 0; i < n; i++)
    if (p[i] != v) return false;
  return true;
}

// A 16 x 16 dot row of a full-width pattern, high bit leftmost.
uint16_t dot_row(const Pattern& p, int y) {
  // Row 1 takes b[4] and b[5]: 0x3F and 0xFF give 0x3FFF, which is columns 2 to 15 set.
  return uint16_t(p.b[2 + 2 * y] << 8 | p.b[3 + 2 * y]);
}

// The glyph as FreeType draws it, dot by dot, into a 16 x 16 cell against the font's ascent.
std::vector<uint16_t> freetype_cell(const std::string& gz_path, uint32_t charcode) {
  // A missing file, face or glyph returns this blank cell instead of failing, so a caller has to
  // rule out an all-zero result before trusting a match.
  std::vector<uint16_t> rows(16, 0);
  gzFile gz = gzopen(gz_path.c_str(), "rb");
  if (!gz) return rows;
  std::string data;
  char buf[65536];
  int n;
  while ((n = gzread(gz, buf, sizeof buf)) > 0) data.append(buf, size_t(n));
  gzclose(gz);
  FtFace font(std::move(data));
  FT_Face face = font.face;
  if (!face) return rows;
  // charcode is read in the encoding of the font's first charmap: the callers pass JIS codes for
  // shnmk16 and Unicode values for unifont.
  FT_Set_Charmap(face, face->charmaps[0]);
  FT_Select_Size(face, 0);
  // FreeType gives the ascender in 26.6 fixed point; the shift leaves whole pixels.
  int ascent = int(face->size->metrics.ascender >> 6);
  FT_UInt gi = FT_Get_Char_Index(face, charcode);
  if (!gi || FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return rows;
  FT_GlyphSlot s = face->glyph;
  for (int y = 0; y < int(s->bitmap.rows); y++)
    for (int x = 0; x < int(s->bitmap.width); x++) {
      // bitmap_top counts upwards from the baseline and cell rows count downwards from the top.
      // With an ascent of 14 and a bitmap_top of 12, the first bitmap row lands in cell row 2.
      int ty = ascent - s->bitmap_top + y, tx = s->bitmap_left + x;
      // A mono bitmap packs eight pixels to a byte, high bit leftmost, and pitch is the bytes from
      // one row to the next. Pixel x = 10 is byte 1, mask 0x20.
      bool ink = s->bitmap.buffer[y * s->bitmap.pitch + x / 8] & (0x80 >> (x % 8));
      // Ink outside the cell is clipped, which also keeps the index and the shift in range when
      // bitmap_left is negative.
      if (ink && ty >= 0 && ty < 16 && tx >= 0 && tx < 16) rows[ty] |= uint16_t(0x8000 >> tx);
    }
  return rows;
}

// Gives a pattern the same shape as freetype_cell's result, so that the two compare with one ==.
std::vector<uint16_t> pattern_rows(const Pattern& p) {
  std::vector<uint16_t> rows;
  for (int y = 0; y < 16; y++) rows.push_back(dot_row(p, y));
  return rows;
}

}  // namespace

// --- The ROM built from the fonts ---

TEST(CgFontRom, KanjiIsTheShinonomeGlyphTwoBytesARow) {
  load_font_rom();
  Pattern p = read_pattern(0x3021);  // 亜
  EXPECT_EQ(p.b[0], 0x02);
  EXPECT_EQ(p.b[1], 0x02);
  // The top bar runs from column 2 to the right edge, the bottom bar from column 1.
  EXPECT_EQ(dot_row(p, 0), 0x0000);
  EXPECT_EQ(dot_row(p, 1), 0x3FFF);
  EXPECT_EQ(dot_row(p, 14), 0x7FFF);
  EXPECT_EQ(dot_row(p, 15), 0x0000);
}

TEST(CgFontRom, FullWidthRowsMatchFreeTypeDotForDot) {
  load_font_rom();
  std::string kanji = std::string(FontDir) + "/shnmk16.pcf.gz";
  std::string uni = std::string(FontDir) + "/unifont.pcf.gz";
  // code is what the character generator is asked for and charcode what FreeType is asked for.
  // They agree for the JIS font and differ for unifont, as with 0x2D21 and U+2460.
  struct Case {
    uint16_t code;
    const std::string* font;
    uint32_t charcode;
  } cases[] = {
      {0x2122, &kanji, 0x2122},  // 、 sits low in the cell
      {0x2422, &kanji, 0x2422},  // あ
      {0x2821, &kanji, 0x2821},  // ─, touching both edges
      {0x3021, &kanji, 0x3021},  // 亜
      {0x4F53, &kanji, 0x4F53},  // the last kanji of the first level
      {0x7426, &kanji, 0x7426},  // the last code of JIS X 0208
      {0x2D21, &uni, 0x2460},    // ① through CP932 0x8740
      {0x2D35, &uni, 0x2160},    // Ⅰ through CP932 0x8754
      {0x7921, &uni, 0x7E8A},    // 纊 through CP932 0xED40
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    std::vector<uint16_t> want = freetype_cell(*c.font, c.charcode);
    // Without this a glyph that neither side could find would compare blank with blank and pass.
    EXPECT_NE(want, std::vector<uint16_t>(16, 0));
    EXPECT_EQ(pattern_rows(read_pattern(c.code)), want);
  }
}

TEST(CgFontRom, HalfWidthCodesGiveSixteenBytesAndLeaveTheRestAlone) {
  load_font_rom();
  // In row 0x29 the low byte is the single-byte code itself; in row 0x2A it is that code less
  // 0x80, so 0x2A21 is 0xA1 and 0x2A5F is 0xDF.
  struct Case {
    uint16_t code;
    uint8_t ank;
  } cases[] = {
      {0x2941, 'A'},  {0x295C, 0x5C}, {0x297E, 0x7E}, {0x2921, '!'},
      {0x2A21, 0xA1}, {0x2A41, 0xC1}, {0x2A5F, 0xDF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    Pattern p = read_pattern(c.code);
    EXPECT_EQ(p.b[0], 0x02);
    EXPECT_EQ(p.b[1], 0x01);
    EXPECT_EQ(std::memcmp(p.b + 2, cg_ank(c.ank), 16), 0);
    EXPECT_FALSE(all_bytes(p.b + 2, 16, 0));
    EXPECT_TRUE(all_bytes(p.b + 18, 16, 0xAA));  // only 16 bytes arrive
    bool half = false;
    const uint8_t* g = cg_glyph(c.code, &half);
    EXPECT_TRUE(half);
    EXPECT_EQ(std::memcmp(g, p.b + 2, 16), 0);
  }
  // 'A' is the JIS X 0201 glyph of the 8 x 16 font.
  std::vector<uint16_t> a = freetype_cell(std::string(FontDir) + "/shnm8x16r.pcf.gz", 'A');
  // freetype_cell puts an 8-dot glyph in the high byte of each 16-bit row, so the shift gives the
  // single byte that cg_ank holds.
  for (int y = 0; y < 16; y++) EXPECT_EQ(cg_ank('A')[y], a[y] >> 8) << "row " << y;
  // Yen and overline, not backslash and tilde.
  std::vector<uint16_t> yen = freetype_cell(std::string(FontDir) + "/shnm8x16r.pcf.gz", 0x5C);
  // Half-width rows are one byte each after the two header bytes, so this is dot row 7.
  EXPECT_EQ(read_pattern(0x295C).b[2 + 7], yen[7] >> 8);
  EXPECT_GE(__builtin_popcount(read_pattern(0x295C).b[2 + 7]), 5);  // a bar across the Y
  Pattern overline = read_pattern(0x297E);
  EXPECT_NE(overline.b[2], 0);
  // b[2] and b[3] are dot rows 0 and 1; the 14 bytes from b[4] on are rows 2 to 15.
  EXPECT_TRUE(all_bytes(overline.b + 4, 14, 0));  // nothing below the top two dot rows
}

TEST(CgFontRom, BuiltHalfWidthCellsAreFilledAndDistinct) {
  load_font_rom();
  std::vector<uint16_t> codes;
  // With the two ranges and the pair between them this makes 31 + 2 + 15 = 48 cells.
  for (uint16_t c = 0x2A60; c <= 0x2A7E; c++) codes.push_back(c);
  codes.push_back(0x2B22);
  codes.push_back(0x2B23);
  for (uint16_t c = 0x2B70; c <= 0x2B7E; c++) codes.push_back(c);
  std::vector<std::vector<uint8_t>> seen;
  for (uint16_t code : codes) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    Pattern p = read_pattern(code);
    EXPECT_EQ(p.b[1], 0x01);
    EXPECT_FALSE(all_bytes(p.b + 2, 16, 0));
    std::vector<uint8_t> bytes(p.b + 2, p.b + 18);
    // Each pattern is compared with all those before it, so two codes drawn alike fail at the
    // later one, which the trace names.
    for (const auto& other : seen) EXPECT_NE(bytes, other);
    seen.push_back(bytes);
  }
  // ガ is カ with a mark: not the same pattern, and the kana itself is still there.
  Pattern ka = read_pattern(0x2A36), ga = read_pattern(0x2A66);
  EXPECT_NE(std::memcmp(ka.b + 2, ga.b + 2, 16), 0);
  // The mask keeps the three rightmost columns of the top row; 0x05 means columns 5 and 7 are set
  // with a gap at 6.
  EXPECT_EQ(ga.b[2] & 0x07, 0x05);  // the two strokes of the voiced mark, top right
}

TEST(CgFontRom, CellsNoFontCoversAreBlank) {
  load_font_rom();
  // 0x2B21 and 0x2B24 enclose the filled pair 0x2B22 and 0x2B23, and 0x2B6F comes just before the
  // filled run from 0x2B70, so a range off by one shows here.
  const uint16_t half_blank[] = {0x2B21, 0x2B24, 0x2B40, 0x2B6F};
  for (uint16_t code : half_blank) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    Pattern p = read_pattern(code);
    EXPECT_EQ(p.b[1], 0x01);
    EXPECT_TRUE(all_bytes(p.b + 2, 16, 0));
  }
  // Besides empty cells inside the table these include codes that are no cell at all: low bytes
  // 0x20 and 0x7F, a row past 0x7C, and the extremes 0x0000 and 0xFFFF. They too must read as a
  // blank full-width pattern.
  const uint16_t full_blank[] = {0x2C24, 0x2C50, 0x2C6F, 0x2E21, 0x2F7E, 0x7521, 0x7821,
                                 0x2D7F, 0x2120, 0x217F, 0x7D21, 0x7E7E, 0x0000, 0xFFFF};
  for (uint16_t code : full_blank) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    Pattern p = read_pattern(code);
    EXPECT_EQ(p.b[0], 0x02);
    EXPECT_EQ(p.b[1], 0x02);
    EXPECT_TRUE(all_bytes(p.b + 2, 32, 0));
  }
}

TEST(CgFontRom, ExtensionRowsCanBeAbsent) {
  load_font_rom();
  Pattern present = read_pattern(0x7921);
  EXPECT_NE(present.b[2], 0xFF);  // what start-up probes
  EXPECT_FALSE(all_bytes(present.b + 2, 32, 0));
  Pattern kanji = read_pattern(0x3021);

  // An absent extension row reads as 0xFF in every dot byte, unlike an empty cell, which reads as
  // zero. That difference is what lets a probe of the first dot byte tell whether the rows exist.
  cg_set_ext_rows(false);
  for (uint16_t code : {0x7921, 0x7A50, 0x7C7E}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    Pattern p = read_pattern(code);
    EXPECT_EQ(p.b[1], 0x02);
    EXPECT_TRUE(all_bytes(p.b + 2, 32, 0xFF));
    // Starts at the wrong answer, so the check below passes only if cg_glyph writes the flag.
    bool half = true;
    EXPECT_TRUE(all_bytes(cg_glyph(code, &half), 32, 0xFF));
    EXPECT_FALSE(half);
  }
  EXPECT_EQ(std::memcmp(read_pattern(0x3021).b, kanji.b, 34), 0);
  EXPECT_TRUE(all_bytes(read_pattern(0x7821).b + 2, 32, 0));  // not an extension row

  // The switch is shared by the whole process, and load_font_rom does not set it again once it has
  // built the ROM, so it has to be put back here.
  cg_set_ext_rows(true);
  EXPECT_EQ(std::memcmp(read_pattern(0x7921).b, present.b, 34), 0);
}

TEST(CgFontRom, MissingFontsNameThePackages) {
  std::string dir = make_temp_dir();
  // This redirects font builds for the whole process until it is cleared at the end; a build in a
  // later test would otherwise look in this directory. The checks in between are EXPECTs, which
  // carry on after a failure.
  CgFontDir = dir;
  std::string err;
  EXPECT_EQ(cg_rom_from_fonts(&err), -1);
  EXPECT_NE(err.find("apt-get install xfonts-shinonome xfonts-unifont"), std::string::npos) << err;
  EXPECT_NE(err.find("shnmk16.pcf.gz"), std::string::npos) << err;
  // The message has to stay on one line.
  EXPECT_EQ(err.find('\n'), std::string::npos);

  // With Shinonome present only the missing Unifont is named.
  for (const char* name : {"shnmk16.pcf.gz", "shnm8x16r.pcf.gz"})
    std::filesystem::create_symlink(std::string(FontDir) + "/" + name, dir + "/" + name);
  // The earlier message named shnmk16; left in place it could upset the check that this one does
  // not.
  err.clear();
  EXPECT_EQ(cg_rom_from_fonts(&err), -1);
  EXPECT_NE(err.find("unifont.pcf.gz"), std::string::npos) << err;
  EXPECT_EQ(err.find("shnmk16"), std::string::npos) << err;

  // A font that is there but unreadable is an error too, not a silent blank ROM.
  write_file(dir + "/unifont.pcf.gz", "not a font");
  err.clear();
  EXPECT_EQ(cg_rom_from_fonts(&err), -1);
  EXPECT_NE(err.find("unifont.pcf.gz"), std::string::npos) << err;
  CgFontDir.clear();
}

TEST(CgFontRom, MachineWithoutFontsStopsWithStatusOne) {
  std::string dir = make_temp_dir();
  // The machine run takes its font directory from the environment, where the test above sets
  // CgFontDir directly. The variable is removed straight after the run so that later runs find
  // their fonts.
  setenv("MIKERON_FONT_DIR", dir.c_str(), 1);
  HeadlessRun r = run_headless("click 10 10\n");
  unsetenv("MIKERON_FONT_DIR");
  // Missing fonts end with status 1, a refused ROM dump with status 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("apt-get install xfonts-shinonome xfonts-unifont"), std::string::npos)
      << r.err;
}

// --- The ROM taken from a dump ---

namespace {

// 0x1800 bytes before the slots, then 92 rows (0x21 to 0x7C) of 96 slots of 32 bytes: 6144 +
// 282624 = 288768, the number the refusal message has to contain.
const size_t DumpBytes = 0x46800;

// Each row has 96 slots although its codes start at 0x21: cell 0x20 takes the first slot and 0x7F
// the last. Row 0x21, cell 0x21 is therefore at 0x1820, and row 0x30, cell 0x21 at 0x1800 + (15 *
// 96 + 1) * 32 = 0xCC20.
size_t dump_slot(int row, int cell) {
  return 0x1800 + size_t((row - 0x21) * 96 + (cell - 0x20)) * 32;
}

// A dump with a recognisable pattern in a few slots.
std::string make_dump() {
  std::string d(DumpBytes, '\0');
  for (int y = 0; y < 16; y++) {
    // Single-byte glyphs start at 0x800 with 16 bytes for each code, so the last one, 0xFF, ends
    // at 0x17FF, directly before the first slot.
    d[0x800 + 0x41 * 16 + y] = char(0x41 + y);      // ANK 'A'
    d[0x800 + 0xA1 * 16 + y] = char(0xA0 + y);      // ANK katakana 0xA1
    d[0x800 + 0xFF * 16 + y] = char(0xF0 + y);      // the last ANK glyph
    d[dump_slot(0x21, 0x21) + y] = char(0x10 + y);  // left half of the first slot
    // A slot stores the 16 bytes of its left half and then the 16 of its right half, whereas a
    // pattern read back has left and right bytes alternating. Different values in the halves show
    // whether they were interleaved correctly.
    d[dump_slot(0x21, 0x21) + 16 + y] = char(0x20 + y);
    d[dump_slot(0x30, 0x21) + y] = char(0x30 + y);  // 亜
    d[dump_slot(0x30, 0x21) + 16 + y] = char(0x80 + y);
    d[dump_slot(0x7C, 0x7E) + y] = char(0x50 + y);  // the last slot
    d[dump_slot(0x7C, 0x7E) + 16 + y] = char(0x60 + y);
    d[dump_slot(0x2B, 0x22) + y] = char(0x70 + y);  // a half-width cell: its left half
    // The right half of a half-width slot must not reach the caller; the test looks for untouched
    // fill bytes in its place.
    d[dump_slot(0x2B, 0x22) + 16 + y] = char(0xFF);
    d[dump_slot(0x76, 0x21) + y] = char(0x99);  // a user slot: the RAM wins
  }
  return d;
}

class CgDumpRom : public testing::Test {
 protected:
  std::string dir = make_temp_dir();
  // load_font_rom's flag stays true after a dump has replaced the ROM, so it would not rebuild
  // anything. The restoring has to happen here, after each test.
  void TearDown() override {
    std::string err;
    cg_rom_from_fonts(&err);  // back to the usual ROM for the tests that follow
    cg_set_ext_rows(true);
  }
};

}  // namespace

TEST_F(CgDumpRom, PatternsComeBackTwoBytesARow) {
  write_file(dir + "/font.rom", make_dump());
  std::string err;
  ASSERT_EQ(cg_rom_from_dump((dir + "/font.rom").c_str(), &err), 0) << err;
  // Clears the user rows, so that code 0x7621 below reads as zero whatever an earlier test defined
  // there.
  cg_power_on();
  struct Case {
    uint16_t code;
    uint8_t left, right;
  } cases[] = {{0x2121, 0x10, 0x20}, {0x3021, 0x30, 0x80}, {0x7C7E, 0x50, 0x60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    Pattern p = read_pattern(c.code);
    EXPECT_EQ(p.b[1], 0x02);
    for (int y = 0; y < 16; y++) {
      // For 0x2121, row 0 reads 0x10 0x20 and row 15 reads 0x1F 0x2F: one byte from each half of
      // the slot.
      EXPECT_EQ(p.b[2 + 2 * y], c.left + y);
      EXPECT_EQ(p.b[3 + 2 * y], c.right + y);
    }
  }
  EXPECT_TRUE(all_bytes(read_pattern(0x3022).b + 2, 32, 0));
  EXPECT_TRUE(all_bytes(read_pattern(0x7621).b + 2, 32, 0));  // user rows are RAM

  // Single-byte glyphs, and the half-width rows through them or the slot's left half.
  for (int y = 0; y < 16; y++) {
    EXPECT_EQ(cg_ank(0x41)[y], 0x41 + y);
    EXPECT_EQ(cg_ank(0xFF)[y], 0xF0 + y);
  }
  // The first two codes are served from the single-byte glyphs 0x41 and 0xA1, the third from the
  // left half of its own slot. The pattern for 0xA1 starts at 0xA0 in make_dump.
  struct HalfCase {
    uint16_t code;
    uint8_t first;
  } halves[] = {{0x2941, 0x41}, {0x2A21, 0xA0}, {0x2B22, 0x70}};
  for (const HalfCase& h : halves) {
    SCOPED_TRACE(testing::Message() << std::hex << h.code);
    Pattern p = read_pattern(h.code);
    EXPECT_EQ(p.b[1], 0x01);
    for (int y = 0; y < 16; y++) EXPECT_EQ(p.b[2 + y], h.first + y);
    EXPECT_TRUE(all_bytes(p.b + 18, 16, 0xAA));
  }

  cg_set_ext_rows(false);
  EXPECT_TRUE(all_bytes(read_pattern(0x7C7E).b + 2, 32, 0xFF));
}

TEST_F(CgDumpRom, OtherSizesAreRefused) {
  load_font_rom();
  Pattern before = read_pattern(0x3021);
  // One byte short, one byte long and empty: the size has to match exactly.
  for (size_t size : {DumpBytes - 1, DumpBytes + 1, size_t(0)}) {
    SCOPED_TRACE(size);
    write_file(dir + "/bad.rom", std::string(size, '\x55'));
    std::string err;
    EXPECT_EQ(cg_rom_from_dump((dir + "/bad.rom").c_str(), &err), -1);
    EXPECT_NE(err.find("288768"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
    EXPECT_EQ(std::memcmp(read_pattern(0x3021).b, before.b, 34), 0);  // ROM untouched
  }
  std::string err;
  EXPECT_EQ(cg_rom_from_dump((dir + "/none.rom").c_str(), &err), -1);
  EXPECT_NE(err.find("none.rom"), std::string::npos) << err;
  EXPECT_EQ(cg_rom_from_dump(dir.c_str(), &err), -1);  // a directory
}

TEST_F(CgDumpRom, ADumpNeedsNoFontPackages) {
  write_file(dir + "/font.rom", make_dump());
  std::string no_fonts = make_temp_dir();
  // An empty directory stands in for the font directory, so the run can reach status 0 only if the
  // dump alone is enough.
  setenv("MIKERON_FONT_DIR", no_fonts.c_str(), 1);
  HeadlessRun r = run_headless("move 1 1\n", {"--font-rom", dir + "/font.rom"});
  unsetenv("MIKERON_FONT_DIR");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "end of script\n");
}

TEST_F(CgDumpRom, MachineRefusesAWrongDump) {
  write_file(dir + "/bad.rom", std::string(1000, '\0'));
  HeadlessRun r = run_headless("click 10 10\n", {"--font-rom", dir + "/bad.rom"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("288768"), std::string::npos) << r.err;
}

// --- The user rows ---

namespace {

// One buffer serves every call of sample, so a returned pointer holds its pattern only until the
// next call. Tests call sample again where they need the bytes instead of keeping two pointers.
uint8_t sample_buffer[34];

const uint8_t* sample(uint8_t seed) {
  sample_buffer[0] = 0xEE;  // header bytes are ignored
  sample_buffer[1] = 0xEE;
  // Steps of 7 that wrap at 256: seed 0x40 gives 0x40, 0x47, 0x4E and so on. Different seeds
  // differ from the first byte.
  for (int i = 0; i < 32; i++) sample_buffer[2 + i] = uint8_t(seed + i * 7);
  return sample_buffer;
}

std::vector<uint8_t> user_dump() {
  std::vector<uint8_t> d(CG_STATE_BYTES);
  cg_user_dump(d.data());
  return d;
}

}  // namespace

TEST(CgUser, DefineStoresOnlyUserCodes) {
  load_font_rom();
  for (uint16_t code : {0x7621, 0x767E, 0x7721, 0x777E}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    // The seed is the low byte of the code, so 0x7621 and 0x7721 share a pattern. Clearing the
    // rows on each pass means a match comes from this pass's definition; it also resets
    // CgUserChanged.
    cg_power_on();
    EXPECT_FALSE(CgUserChanged);
    cg_define_char(code, sample(uint8_t(code)));
    EXPECT_TRUE(CgUserChanged);
    Pattern p = read_pattern(code);
    EXPECT_EQ(p.b[0], 0x02);
    EXPECT_EQ(p.b[1], 0x02);
    EXPECT_EQ(std::memcmp(p.b + 2, sample(uint8_t(code)) + 2, 32), 0);
    bool half = true;
    EXPECT_EQ(std::memcmp(cg_glyph(code, &half), sample(uint8_t(code)) + 2, 32), 0);
    EXPECT_FALSE(half);
  }
  // The passes above left CgUserChanged set; it has to be false here for the loop to show that a
  // refused code does not set it.
  cg_power_on();
  Pattern kanji = read_pattern(0x3021);
  std::vector<uint8_t> blank = user_dump();
  // Codes just outside the cells of both user rows, the rows on either side, a kanji, a half-width
  // code and zero.
  for (uint16_t code : {0x767F, 0x7720, 0x7620, 0x7521, 0x7821, 0x3021, 0x2941, 0x0000}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    cg_define_char(code, sample(0x11));
    EXPECT_FALSE(CgUserChanged);
    EXPECT_EQ(user_dump(), blank);
  }
  EXPECT_EQ(std::memcmp(read_pattern(0x3021).b, kanji.b, 34), 0);
}

// The index is (high byte - 0x76) * 94 + (low byte - 0x21): 0x7721 gives 94 and 0x777E gives 94 +
// 93 = 187. 0xF621 is 0x7621 with the top bit set and must not be taken for it.
TEST(CgUser, CodesAndIndexes) {
  struct Case {
    uint16_t code;
    int index;
  } cases[] = {{0x7621, 0},  {0x767E, 93}, {0x7721, 94}, {0x777E, 187}, {0x7620, -1}, {0x767F, -1},
               {0x7720, -1}, {0x777F, -1}, {0x7521, -1}, {0x7821, -1},  {0x0000, -1}, {0xF621, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(cg_user_index(c.code), c.index) << std::hex << c.code;
    EXPECT_EQ(cg_is_user_code(c.code), c.index >= 0) << std::hex << c.code;
  }
}

TEST(CgUser, DumpListsAllCodesInOrder) {
  cg_power_on();
  cg_define_char(0x7622, sample(0x40));
  cg_define_char(0x777E, sample(0x50));
  std::vector<uint8_t> d = user_dump();
  // 188 records of 34 bytes: the two code bytes, then 32 bytes of dots. Blank characters have
  // their record too, so the size is fixed.
  ASSERT_EQ(d.size(), 6392u);
  for (int i = 0; i < 188; i++) {
    // Record 93 is headed 0x76 0x7E and record 94 is headed 0x77 0x21.
    EXPECT_EQ(d[i * 34], 0x76 + i / 94) << i;
    EXPECT_EQ(d[i * 34 + 1], 0x21 + i % 94) << i;
  }
  EXPECT_EQ(std::memcmp(&d[1 * 34 + 2], sample(0x40) + 2, 32), 0);
  EXPECT_EQ(std::memcmp(&d[187 * 34 + 2], sample(0x50) + 2, 32), 0);
  EXPECT_TRUE(all_bytes(&d[2], 32, 0));
  EXPECT_TRUE(all_bytes(&d[94 * 34 + 2], 32, 0));

  cg_power_on();
  EXPECT_TRUE(all_bytes(read_pattern(0x7622).b + 2, 32, 0));
  EXPECT_FALSE(CgUserChanged);
}

// --- The state file ---

namespace {

// directory_iterator gives no fixed order; sorting lets the callers compare with a written-out
// list.
std::vector<std::string> dir_entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string dump_bytes(const std::vector<uint8_t>& d) {
  return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

}  // namespace

TEST(CgState, SaveThenLoadRestoresTheRows) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/deep/er/cg-state";  // parents are created
  cg_power_on();
  cg_define_char(0x7621, sample(1));
  cg_define_char(0x7750, sample(2));
  std::vector<uint8_t> saved = user_dump();
  ASSERT_EQ(cg_state_save(path.c_str()), 0);
  EXPECT_EQ(read_file(path), dump_bytes(saved));
  EXPECT_EQ(dir_entries(dir + "/deep/er"), std::vector<std::string>{"cg-state"});

  // Empties the rows, so that what is compared after the load can only have come from the file.
  cg_power_on();
  std::string err;
  ASSERT_EQ(cg_state_load(path.c_str(), &err), 0) << err;
  EXPECT_EQ(user_dump(), saved);
  EXPECT_FALSE(CgUserChanged);  // the rows are what the file holds

  // A rewrite replaces the file whole and leaves no temporary behind.
  cg_define_char(0x7621, sample(9));
  ASSERT_EQ(cg_state_save(path.c_str()), 0);
  EXPECT_EQ(read_file(path), dump_bytes(user_dump()));
  EXPECT_EQ(dir_entries(dir + "/deep/er"), std::vector<std::string>{"cg-state"});
}

TEST(CgState, ARewriteReplacesTheFileAndKeepsItsMode) {
  std::string dir = make_temp_dir();
  std::string path = dir + "/cg-state";
  cg_power_on();
  cg_define_char(0x7621, sample(1));
  ASSERT_EQ(cg_state_save(path.c_str()), 0);
  std::string first = read_file(path);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // A second name of the old file: written over in place, it would change too.
  ASSERT_EQ(link(path.c_str(), (dir + "/old").c_str()), 0);

  cg_define_char(0x7621, sample(2));
  ASSERT_EQ(cg_state_save(path.c_str()), 0);
  EXPECT_EQ(read_file(dir + "/old"), first);
  EXPECT_EQ(read_file(path), dump_bytes(user_dump()));
  EXPECT_NE(read_file(path), first);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file-type bits of st_mode and keeps the permissions. The rewrite puts a new
  // file in place, so the mode set above has to be carried over to it.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(CgState, MissingFileLeavesTheRowsBlank) {
  std::string dir = make_temp_dir();
  cg_power_on();
  std::string err;
  // A missing file counts as success, with or without its directory, and is kept apart from -1 for
  // something unreadable and -2 for damaged contents.
  EXPECT_EQ(cg_state_load((dir + "/cg-state").c_str(), &err), 0) << err;
  EXPECT_EQ(cg_state_load((dir + "/no/such/dir/cg-state").c_str(), &err), 0) << err;
  EXPECT_TRUE(all_bytes(user_dump().data() + 2, 32, 0));
  std::vector<uint8_t> d = user_dump();
  for (int i = 0; i < 188; i++) EXPECT_TRUE(all_bytes(&d[i * 34 + 2], 32, 0)) << i;
}

TEST(CgState, ForeignFilesAreRefusedAndChangeNothing) {
  std::string dir = make_temp_dir();
  cg_power_on();
  cg_define_char(0x7621, sample(3));
  std::vector<uint8_t> good = user_dump();
  std::vector<uint8_t> before = good;

  std::string swapped = dump_bytes(good);  // two records out of order
  // Exchanges records 1 and 2, bytes 34 to 67 with 68 to 101. The size and every single record
  // stay valid; only the order is wrong.
  std::swap_ranges(swapped.begin() + 34, swapped.begin() + 68, swapped.begin() + 68);
  std::string wrong_code = dump_bytes(good);
  // The low byte of the last record's code, one past the final cell 0x7E. A loader that stored
  // records as it checked them would have changed the rows before meeting it.
  wrong_code[187 * 34 + 1] = 0x7F;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte short", dump_bytes(good).substr(0, 6391)},
      {"one byte long", dump_bytes(good) + "x"},
      {"a font file's worth", std::string(34 * 10, '\0')},
      {"records out of order", swapped},
      {"a code outside the user rows", wrong_code},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir + "/state";
    write_file(path, c.bytes);
    std::string err;
    EXPECT_EQ(cg_state_load(path.c_str(), &err), -2);  // damaged, not unreadable
    EXPECT_FALSE(err.empty());
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    EXPECT_EQ(user_dump(), before);
  }
  std::string err;
  EXPECT_EQ(cg_state_load(dir.c_str(), &err), -1);  // a directory is not a state file
}

TEST(CgState, FailedSaveLeavesNothingBehind) {
  std::string dir = make_temp_dir();
  write_file(dir + "/file", "x");
  cg_power_on();
  // The parent is a regular file: no directory can be made there.
  EXPECT_EQ(cg_state_save((dir + "/file/cg-state").c_str()), -1);
  // The target is a directory: the rename fails and the temporary goes.
  std::filesystem::create_directory(dir + "/taken");
  write_file(dir + "/taken/keep", "k");
  EXPECT_EQ(cg_state_save((dir + "/taken").c_str()), -1);
  // The exact list also shows that no temporary file was left beside the target.
  EXPECT_EQ(dir_entries(dir), (std::vector<std::string>{"file", "taken"}));
  EXPECT_EQ(read_file(dir + "/file"), "x");
}

TEST(CgState, MachineLoadsAndWritesTheStateFile) {
  // A state file given to the machine is what its `cg` output shows.
  std::string dir = make_temp_dir();
  cg_power_on();
  cg_define_char(0x7625, sample(5));
  cg_define_char(0x777E, sample(6));
  std::string bytes = dump_bytes(user_dump());
  write_file(dir + "/state", bytes);
  HeadlessRun r = run_headless("cg out.cg\n", {"--cg-state", dir + "/state"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.file("out.cg"), bytes);
  // The script defines no character, so the state file must come out of the run byte for byte as
  // it went in.
  EXPECT_EQ(read_file(dir + "/state"), bytes);

  // 100 bytes end inside the third record, which would need 102.
  write_file(dir + "/state", bytes.substr(0, 100));
  r = run_headless("cg out2.cg\n", {"--cg-state", dir + "/state"}, dir);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("state"), std::string::npos) << r.err;
}

// A FIFO named by mistake is refused at once instead of waited on.
TEST(CgFiles, AFifoIsRefusedNotWaitedOn) {
  std::string dir = make_temp_dir();
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing does
  // here, so an option that simply opened its file would hang the test.
  for (const char* option : {"--cg-state", "--font-rom"}) {
    HeadlessRun r = run_headless("state s.txt\n", {option, fifo});
    EXPECT_EQ(2, r.status) << option;
    EXPECT_NE(std::string::npos, r.err.find(fifo)) << option << ": " << r.err;
  }
}
