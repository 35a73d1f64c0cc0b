// SPDX-License-Identifier: MIT
// mikeron-fnt's TrueType fonts as a font engineer checks them: the validators, vertical text,
// the sizes people use in FreeType and HarfBuzz, and files no bigger than fontTools makes them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/fnt_sets.h"
#include "tests/support/ft_face.h"

using namespace fnt_sets;

namespace {

// Dots that touch only at corners: a diagonal line, a checkerboard, a ring of diagonal steps
// whose two ends meet, and a hole that touches the outside at a corner.
Set corner_shapes() {
  std::vector<uint16_t> diagonal, checker;
  for (int y = 0; y < 16; y++) {
    diagonal.push_back(uint16_t(0x8000 >> y));
    checker.push_back(y % 2 ? 0x5555 : 0xAAAA);
  }
  return {{0x7621, rows_of(diagonal)},
          {0x7622, rows_of(checker)},
          {0x7623, rows_of({0, 0, 0x0180, 0x0240, 0x0420, 0x0810, 0x0420, 0x0240, 0x0180})},
          {0x7624, rows_of({0, 0, 0x0FF0, 0x0FF0, 0x0E70, 0x0E30, 0x0FD0, 0x0FF0})}};
}

// A set in a temporary directory, exported to set.ttf.
std::string exported_font(const Set& set, const std::vector<std::string>& options = {}) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(set));
  std::vector<std::string> args = {"export"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"SET.FNT", "set.ttf"});
  HeadlessRun r = fnt(args, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  return dir;
}

// The tables of an sfnt file: tag, then the offset and length of its bytes.
std::map<std::string, std::pair<size_t, size_t>> sfnt_tables(const std::string& font) {
  std::map<std::string, std::pair<size_t, size_t>> tables;
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(font[at])) << 24 | uint32_t(uint8_t(font[at + 1])) << 16 |
           uint32_t(uint8_t(font[at + 2])) << 8 | uint8_t(font[at + 3]);
  };
  if (font.size() < 12) return tables;
  unsigned n = unsigned(uint8_t(font[4])) << 8 | uint8_t(font[5]);
  for (unsigned i = 0; i < n && 12 + 16 * i + 16 <= font.size(); i++) {
    size_t at = 12 + 16 * i;
    tables[font.substr(at, 4)] = {u32(at + 8), u32(at + 12)};
  }
  return tables;
}

unsigned u16_at(const std::string& font, size_t at) {
  return unsigned(uint8_t(font[at])) << 8 | uint8_t(font[at + 1]);
}

}  // namespace

TEST(FntFontValidators, FontForgeAndOtsFindNothingToFlag) {
  std::string python = fontforge_python();
  if (python.empty() || !have_program("ots-sanitize"))
    GTEST_SKIP() << "python3-fontforge or ots-sanitize (opentype-sanitizer) is not installed";
  struct Case {
    const char* name;
    Set set;
  } cases[] = {{"corner shapes", corner_shapes()},
               {"random dots", all_codes()},
               {"other random dots", all_codes(777)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = exported_font(c.set);
    // Every glyph's validation flags (self-intersection is 0x4), then the bitmap strikes.
    HeadlessRun ff = run_process(
        {python, "-c",
         "import fontforge\n"
         "f = fontforge.open('set.ttf')\n"
         "print(sum(1 for g in f.glyphs()), sorted(set(g.validate(True) for g in f.glyphs())),\n"
         "      f.bitmapSizes)\n"},
        dir);
    ASSERT_EQ(ff.status, 0) << ff.err;
    EXPECT_EQ(ff.out, std::to_string(c.set.size() + 1) + " [0] (16,)\n");

    HeadlessRun ots = run_process({"ots-sanitize", "set.ttf", "sane.ttf"}, dir);
    EXPECT_EQ(ots.status, 0) << ots.out << ots.err;
    EXPECT_NE(ots.out.find("File sanitized successfully"), std::string::npos) << ots.out;
    // OTS passes the vertical metrics and the sizes on to the browser; it knows no bitmaps.
    auto sane = sfnt_tables(read_file(dir + "/sane.ttf"));
    for (const char* tag : {"vhea", "vmtx", "gasp", "glyf", "OS/2"})
      EXPECT_EQ(sane.count(tag), 1u) << tag;
  }
}

TEST(FntFontVertical, EveryGlyphIsOneEmHighWithItsInkBelowTheTopOfTheCell) {
  // The ink of 0x7621 starts at row 3, of 0x7622 at row 0.
  Set set = {{0x7621, rows_of({0, 0, 0, 0xFFFF, 0x8001})}, {0x7622, rows_of({0x8000})}};
  std::string dir = exported_font(set);
  std::string font = read_file(dir + "/set.ttf");
  FtFace ft(font);
  ASSERT_NE(ft.face, nullptr);
  FT_Face face = ft.face;
  EXPECT_TRUE(FT_HAS_VERTICAL(face));
  struct Case {
    uint32_t unicode;
    int size, tsb;  // pixels
  } cases[] = {{0xE000, 16, 3}, {0xE001, 16, 0}, {0xE000, 32, 6}, {0xE001, 48, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.unicode << std::dec << " at " << c.size);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(c.size)), 0);
    ASSERT_EQ(FT_Load_Char(face, c.unicode, FT_LOAD_VERTICAL_LAYOUT | FT_LOAD_NO_BITMAP), 0);
    EXPECT_EQ(face->glyph->advance.y, c.size * 64);
    EXPECT_EQ(face->glyph->metrics.vertAdvance, c.size * 64);
    EXPECT_EQ(face->glyph->metrics.vertBearingY, c.tsb * 64);
    EXPECT_EQ(face->glyph->metrics.vertBearingX, -c.size / 2 * 64);
  }

  auto tables = sfnt_tables(font);
  ASSERT_EQ(tables.count("OS/2"), 1u);
  size_t os2 = tables["OS/2"].first;
  EXPECT_EQ(u16_at(font, os2 + 78) << 16 | u16_at(font, os2 + 80), 1u << 17)
      << "ulCodePageRange1: JIS/Japan";

  if (!have_program("hb-shape")) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  for (const char* funcs : {"ot", "ft"}) {
    HeadlessRun hb = run_process(
        {"hb-shape", "--direction=ttb", "--font-funcs", funcs, "-u", "E000,E001", "set.ttf"}, dir);
    EXPECT_EQ(hb.status, 0) << hb.err;
    EXPECT_EQ(hb.out, "[uniE000=0@-512,-896+0,-1024|uniE001=1@-512,-896+0,-1024]\n") << funcs;
  }
}

// What each size gives: 16, 32 and 48 pixels draw every dot as a square of whole pixels, in
// black and white, whatever the hinting (16 from the bitmap strike unless bitmaps are refused);
// 12 and 24 fall between pixels, and keep to the cell unless the autohinter is asked for.
TEST(FntFontSizes, WholeMultiplesOfSixteenDrawTheExactDots) {
  Set set = all_codes();
  Set corners = corner_shapes();
  std::copy(corners.begin(), corners.end(), set.begin());
  std::string dir = exported_font(set);
  std::string font = read_file(dir + "/set.ttf");
  FtFace ft(font);
  ASSERT_NE(ft.face, nullptr);
  FT_Face face = ft.face;
  // The autohinter (FreeType's light hinting and forced auto-hinting) may move an edge by 1/64
  // of a pixel where it meets the cut of a corner: a grey of at most 8 in 255.
  struct Load {
    const char* name;
    FT_Int32 flags;
    FT_Render_Mode mode;
    int grey;
  } loads[] = {
      {"default", FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL, 0},
      {"no hinting", FT_LOAD_NO_HINTING, FT_RENDER_MODE_NORMAL, 0},
      {"light", FT_LOAD_TARGET_LIGHT, FT_RENDER_MODE_LIGHT, 8},
      {"autohinter", FT_LOAD_FORCE_AUTOHINT, FT_RENDER_MODE_NORMAL, 8},
      {"monochrome", FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO, 0},
      {"outline only", FT_LOAD_NO_BITMAP, FT_RENDER_MODE_NORMAL, 0},
  };
  for (int size : {12, 16, 24, 32, 48}) {
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)), 0);
    bool exact = size % 16 == 0;
    int ascent = int(face->size->metrics.ascender >> 6);
    int cell_height = ascent - int(face->size->metrics.descender >> 6);
    if (exact) {
      EXPECT_EQ(ascent, size * 14 / 16);
    }
    for (const Load& load : loads) {
      SCOPED_TRACE(testing::Message() << size << " px, " << load.name);
      bool strike = size == 16 && !(load.flags & FT_LOAD_NO_BITMAP);
      int grey = strike ? 0 : load.grey;
      int wrong = 0, outside = 0;
      for (const auto& [code, pattern] : set) {
        ASSERT_EQ(FT_Load_Char(face, user_code_unicode(code), load.flags), 0);
        FT_GlyphSlot g = face->glyph;
        EXPECT_EQ(g->format == FT_GLYPH_FORMAT_BITMAP, strike) << "drawn from the strike";
        EXPECT_EQ(g->advance.x, size * 64);
        ASSERT_EQ(FT_Render_Glyph(g, load.mode), 0);
        // The glyph on its cell.
        std::vector<int> cell(size_t(size * cell_height), 0);
        const FT_Bitmap& b = g->bitmap;
        for (int y = 0; y < int(b.rows); y++) {
          for (int x = 0; x < int(b.width); x++) {
            int level = b.pixel_mode == FT_PIXEL_MODE_MONO
                            ? (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8) & 1) * 255
                            : b.buffer[y * b.pitch + x];
            int cx = x + g->bitmap_left, cy = y + ascent - g->bitmap_top;
            if (level == 0) continue;
            if (cx < 0 || cy < 0 || cx >= size || cy >= cell_height)
              outside++;
            else
              cell[size_t(cy * size + cx)] = level;
          }
        }
        if (!exact) continue;
        for (int y = 0; y < size; y++) {
          for (int x = 0; x < size; x++) {
            int level = cell[size_t(y * size + x)];
            wrong += dot(pattern, x * 16 / size, y * 16 / size) ? level < 255 - grey : level > grey;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      // Between pixels the autohinter may round an edge out of the cell.
      if (exact || load.grey == 0) {
        EXPECT_EQ(outside, 0);
      }
    }
  }

  if (!have_program("hb-view")) GTEST_SKIP() << "hb-view (libharfbuzz-bin) is not installed";
  // A line of the first four codes, drawn by HarfBuzz through cairo: the image is the cells.
  for (int size : {12, 16, 24, 32, 48}) {
    SCOPED_TRACE(testing::Message() << size << " px in hb-view");
    HeadlessRun hb = run_process({"hb-view", "--font-size=" + std::to_string(size), "--margin=0",
                                  "-u", "E000,E001,E002,E003", "-o", "line.png", "set.ttf"},
                                 dir);
    ASSERT_EQ(hb.status, 0) << hb.err;
    int width = 0, height = 0;
    std::vector<uint32_t> px = read_png(dir + "/line.png", &width, &height);
    ASSERT_EQ(width, 4 * size);
    ASSERT_EQ(height, size);
    if (size % 16) continue;
    int wrong = 0;
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        uint32_t want =
            dot(set[x / size].second, x % size * 16 / size, y * 16 / size) ? 0x000000 : 0xFFFFFF;
        wrong += px[size_t(y) * width + x] != want;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// fontTools, reading the font and writing it again, makes it no smaller: short offsets, one
// advance for all, repeated flags.
TEST(FntFontFileSize, NoBiggerThanFontToolsRecompilesIt) {
  if (!have_program("ttx")) GTEST_SKIP() << "ttx (fonttools) is not installed";
  for (uint32_t seed : {12345u, 1u}) {
    SCOPED_TRACE(seed);
    std::string dir = exported_font(all_codes(seed));
    ASSERT_EQ(run_process({"ttx", "-q", "-o", "set.ttx", "set.ttf"}, dir).status, 0);
    HeadlessRun back = run_process({"ttx", "-q", "-o", "back.ttf", "set.ttx"}, dir);
    ASSERT_EQ(back.status, 0) << back.err;
    std::string ours = read_file(dir + "/set.ttf"), theirs = read_file(dir + "/back.ttf");
    EXPECT_LE(ours.size(), theirs.size());
    auto our_tables = sfnt_tables(ours), their_tables = sfnt_tables(theirs);
    EXPECT_EQ(our_tables.size(), their_tables.size());
    for (const auto& [tag, where] : their_tables) {
      ASSERT_EQ(our_tables.count(tag), 1u) << tag;
      EXPECT_LE(our_tables[tag].second, where.second) << tag;
    }
    size_t head = our_tables["head"].first, hhea = our_tables["hhea"].first,
           vhea = our_tables["vhea"].first;
    EXPECT_EQ(u16_at(ours, head + 50), 0u) << "indexToLocFormat: short";
    EXPECT_EQ(u16_at(ours, hhea + 34), 1u) << "numberOfHMetrics";
    EXPECT_EQ(u16_at(ours, vhea + 34), 1u) << "numOfLongVerMetrics";
  }
}

// A BDF font's FONT line is an XLFD name of 14 fields and its FAMILY_NAME ASCII, what the X
// tools take: full-width letters become ASCII, a name with no ASCII form is refused (exit 2,
// nothing written), and the TrueType font keeps any name.
TEST(FntFontBdf, TheXlfdNameAndTheFamilyAreAscii) {
  struct Case {
    const char* family;
    int status;
    const char* name;  // in FONT and FAMILY_NAME; or what the refusal names
  } cases[] = {
      {"Mikeron Gaiji", 0, "Mikeron Gaiji"},
      {"\uFF2Dy\u3000Set\uFF11", 0, "My Set1"},                     // Ｍy　Set１
      {"My-Set", 0, "My Set"},                                      // '-' separates XLFD fields
      {"\uFF2Dy \u5916\u5B57", 2, "\"\u5916\" has no ASCII form"},  // Ｍy 外字
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    std::string dir = make_temp_dir();
    write_file(dir + "/SET.FNT", records(corner_shapes()));
    HeadlessRun r = fnt({"export", "--family", c.family, "SET.FNT", "set.bdf"}, dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
      EXPECT_NE(r.err.find(c.name), std::string::npos) << r.err;
      EXPECT_EQ(listing(dir), std::vector<std::string>{"SET.FNT"});
      HeadlessRun ttf = fnt({"export", "--family", c.family, "SET.FNT", "set.ttf"}, dir);
      EXPECT_EQ(ttf.status, 0) << ttf.err;
      continue;
    }
    std::string bdf = read_file(dir + "/set.bdf");
    for (char ch : bdf) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
    std::string font_line = bdf.substr(bdf.find("\nFONT ") + 6);
    font_line = font_line.substr(0, font_line.find('\n'));
    EXPECT_EQ(font_line, "-mikeron-" + std::string(c.name) +
                             "-Medium-R-Normal--16-160-75-75-C-160-JISX0208.1983-0");
    EXPECT_NE(bdf.find("\nFAMILY_NAME \"" + std::string(c.name) + "\"\n"), std::string::npos);
    if (!have_program("bdftopcf") || !have_program("fc-query")) continue;
    // fontconfig reads the family of the Unicode font (it skips fonts of JIS codes only).
    ASSERT_EQ(fnt({"export", "--unicode", "--family", c.family, "SET.FNT", "uni.bdf"}, dir).status,
              0);
    ASSERT_EQ(run_process({"bdftopcf", "-o", "uni.pcf", "uni.bdf"}, dir).status, 0);
    HeadlessRun fc = run_process({"fc-query", "-f", "%{family}", "uni.pcf"}, dir);
    EXPECT_EQ(fc.out, c.name);
  }
}
