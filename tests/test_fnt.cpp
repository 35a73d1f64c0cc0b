// SPDX-License-Identifier: MIT
// mikeron-fnt as its users run it: sets out to every format and back byte for byte, each output
// opened by the programs that read it, and the bad inputs refused with nothing left behind.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fnt/outline.h"
#include "gaiji/fnt_records.h"
#include "gaiji/user_codes.h"
#include "tests/support/fnt_sets.h"
#include "tests/support/ft_face.h"
#include "tests/support/headless.h"

namespace {

using namespace fnt_sets;

// A full glyph, a ring (a hole), a checkerboard (dots touching at corners only) and dots at the
// corners of the cell; 0x7622 between them is blank.
Set shapes() {
  // The vectors start out as zeros, which the ring and the corners rely on: only some of their
  // rows are set below.
  std::vector<uint16_t> full(16), ring(16), checker(16), corners(16);
  for (int y = 0; y < 16; y++) {
    full[y] = 0xFFFF;
    // Neighbouring rows are shifted by one dot, so no two dots share an edge.
    checker[y] = y % 2 ? 0x5555 : 0xAAAA;
  }
  // The ring covers rows and columns 2 to 13 and is two dots thick: 0x3FFC is a closed row, 0x300C
  // the two sides around a hole of 8 x 8 dots.
  for (int y = 2; y < 14; y++) ring[y] = (y < 4 || y > 11) ? 0x3FFC : 0x300C;
  corners[0] = corners[15] = 0x8001;
  // The order is ascending by code, and tests pick shapes by index: 0 is the full glyph, 1 the
  // ring, 2 the checkerboard, 3 the corners. 0x767E and 0x7721 are neighbours among the user
  // codes, so they become U+E05D and U+E05E.
  return {{0x7621, rows_of(full)},
          {0x7623, rows_of(ring)},
          {0x767E, rows_of(checker)},
          {0x7721, rows_of(corners)}};
}

// --- Round trips ---

struct Format {
  const char* name;
  // Placed between the command and the file names.
  std::vector<std::string> export_options;
  // The extension picks the format. Both kinds of BDF share one, so only --unicode tells them
  // apart.
  const char* file;
  const char* consumer;  // a program that makes what is imported back from the export, or null
  const char* imported;  // what the consumer made
};

// The scale is given once as two arguments and once with an equals sign, so both spellings are
// run. The two last entries import what another program made from the BDF, not the BDF itself.
const Format Formats[] = {
    {"TrueType", {}, "set.ttf", nullptr, nullptr},
    {"JIS BDF", {}, "set.bdf", nullptr, nullptr},
    {"Unicode BDF", {"--unicode"}, "set.bdf", nullptr, nullptr},
    {"Unifont hex", {}, "set.hex", nullptr, nullptr},
    {"PNG sheet", {}, "set.png", nullptr, nullptr},
    {"PNG sheet at scale 1", {"--scale", "1"}, "set.png", nullptr, nullptr},
    {"PNG sheet at scale 7", {"--scale=7"}, "set.png", nullptr, nullptr},
    {"PCF from bdftopcf", {}, "set.bdf", "bdftopcf -o set.pcf set.bdf", "set.pcf"},
    {"OpenType bitmaps from fonttosfnt",
     {"--unicode"},
     "set.bdf",
     "fonttosfnt -o set.otb set.bdf",
     "set.otb"},
};

TEST(FntRoundTrip, EveryFormatGivesBackTheSameFile) {
  struct Set {
    const char* name;
    std::string fnt;
  } sets[] = {{"shapes", records(shapes())}, {"all 188 codes", records(all_codes())}};
  // Each pair of set and format gets a directory of its own, so no file left from an earlier
  // format can be imported by mistake.
  for (const Set& set : sets) {
    for (const Format& f : Formats) {
      SCOPED_TRACE(std::string(set.name) + " through " + f.name);
      std::string dir = make_temp_dir();
      write_file(dir + "/SET.FNT", set.fnt);
      std::vector<std::string> args = {"export"};
      args.insert(args.end(), f.export_options.begin(), f.export_options.end());
      args.insert(args.end(), {"SET.FNT", f.file});
      HeadlessRun out = fnt(args, dir);
      ASSERT_EQ(out.status, 0) << out.err;
      // A clean set must also go out without a warning, so success alone is not enough.
      EXPECT_EQ(out.err, "");
      std::string imported = f.file;
      if (f.consumer) {
        // Takes the program's name up to the first space, "bdftopcf" for the PCF entry. A consumer
        // command without a space would make strchr return null and break this.
        std::string tool(f.consumer, std::strchr(f.consumer, ' '));
        if (!have_program(tool)) {
          std::printf("skipping the %s round trip: %s is not installed (xfonts-utils)\n", f.name,
                      tool.c_str());
          // Passes over this format only; GTEST_SKIP would leave the whole test and with it the
          // formats that need no other program.
          continue;
        }
        HeadlessRun made = run_process({"sh", "-c", f.consumer}, dir);
        ASSERT_EQ(made.status, 0) << made.err;
        imported = f.imported;
      }
      HeadlessRun in = fnt({"import", imported, "BACK.FNT"}, dir);
      ASSERT_EQ(in.status, 0) << in.err;
      EXPECT_EQ(in.err, "");
      // Compared as a bool so that a failure prints the message and not the binary contents.
      EXPECT_TRUE(read_file(dir + "/BACK.FNT") == set.fnt) << "the imported file differs";
    }
  }
}

// The records come back sorted and without the blank ones, as the editor writes them.
TEST(FntRoundTrip, ImportWritesAscendingCodesWithoutBlanks) {
  std::string dir = make_temp_dir();
  auto s = shapes();
  // Starts with the highest code and has the blank 0x7622 in the middle, so both the sorting and
  // the dropping of blanks have something to do.
  std::vector<std::pair<uint16_t, Pattern>> shuffled = {
      s[3], s[0], {0x7622, Pattern(32)}, s[2], s[1]};
  write_file(dir + "/MIXED.FNT", records(shuffled));
  ASSERT_EQ(fnt({"export", "MIXED.FNT", "set.hex"}, dir).status, 0);
  ASSERT_EQ(fnt({"import", "set.hex", "BACK.FNT"}, dir).status, 0);
  EXPECT_TRUE(read_file(dir + "/BACK.FNT") == records(shapes()));
}

// --- The outlines ---

using Contour = std::vector<OutlinePoint>;

// Splits the flat point list of the traced outline into one vector for each contour.
std::vector<Contour> contours_of(const uint8_t* pattern) {
  Outline o;
  trace_outline(pattern, &o);
  std::vector<Contour> contours;
  // end[k] is the index of the last point of contour k, so the next one starts right after it. For
  // the ring, with four points to a contour, end is 3 and 7, which gives the points 0 to 3 and 4
  // to 7. The body needs the old k, and so k is advanced only here.
  for (int k = 0, first = 0; k < o.contours; first = o.end[k++] + 1)
    contours.push_back(Contour(o.point + first, o.point + o.end[k] + 1));
  return contours;
}

// Adds up the cross products of neighbouring points, the shoelace formula. The unit square (0,0),
// (0,1), (1,1), (1,0) is clockwise and gives -2.
long signed_area(const Contour& c) {
  long a = 0;
  for (size_t i = 0; i < c.size(); i++) {
    // The modulo joins the last point to the first, which closes the contour.
    const OutlinePoint &p = c[i], &q = c[(i + 1) % c.size()];
    a += long(p.x) * q.y - long(q.x) * p.y;
  }
  return a;  // twice the area; negative for a clockwise contour with y up
}

// First checks the number and direction of the contours on four known shapes, then the geometry of
// every code's outline against values counted from its dots.
TEST(FntOutline, ContoursRunClockwiseAroundDotsAndHaveNoStraightCorners) {
  struct Case {
    const char* name;
    Pattern pattern;
    // "outer" counts the clockwise contours. The ring has one of them and a hole that runs the
    // other way; the checkerboard's 128 dots must stay 128 separate contours although they touch
    // at corners.
    size_t contours, outer;
  } cases[] = {
      {"full", shapes()[0].second, 1, 1},
      {"ring", shapes()[1].second, 2, 1},
      {"checkerboard", shapes()[2].second, 128, 128},
      {"corners", shapes()[3].second, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Contour> contours = contours_of(c.pattern.data());
    EXPECT_EQ(contours.size(), c.contours);
    size_t outer = 0;
    // A negative area means clockwise, and the comparison adds 1 for each such contour.
    for (const Contour& k : contours) outer += signed_area(k) < 0;
    EXPECT_EQ(outer, c.outer);
  }
  // Every pattern: the clockwise area less the holes is the number of dots less a unit
  // triangle at each corner where dots touch diagonally, no two points coincide (so no two
  // contours meet), no contour has a point on a straight line, and none crosses the cell's edge.
  const long D = OUTLINE_DOT;
  for (const auto& [code, pattern] : all_codes()) {
    std::vector<Contour> contours = contours_of(pattern.data());
    long area = 0;
    int dots = 0, cuts = 0;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) dots += dot(pattern, x, y);
    // Goes over the inner corners of the grid, where four dots meet. The borders are left out
    // because no two dots can touch diagonally there.
    for (int y = 1; y < 16; y++) {
      for (int x = 1; x < 16; x++) {
        // The four dots around the corner: a and b above it, c and d below.
        bool a = dot(pattern, x - 1, y - 1), b = dot(pattern, x, y - 1), c = dot(pattern, x - 1, y),
             d = dot(pattern, x, y);
        // Counts a corner where only one diagonal pair is set. Each of the two dots loses a
        // triangle with legs of one unit, and since areas are doubled here, each triangle counts
        // as 1 and the pair as 2.
        cuts += 2 * ((a && d && !b && !c) || (b && c && !a && !d));
      }
    }
    std::vector<std::pair<int, int>> points;
    for (const Contour& k : contours) {
      // Subtracting makes the clockwise contours count as positive and the holes as negative.
      area -= signed_area(k);
      ASSERT_GE(k.size(), 4u);
      for (size_t i = 0; i < k.size(); i++) {
        // The neighbours before and after b, wrapping round at both ends of the contour.
        const OutlinePoint &a = k[(i + k.size() - 1) % k.size()], &b = k[i],
                           &d = k[(i + 1) % k.size()];
        // The two products are equal just when the edges into and out of b are parallel, so this
        // catches a point on a straight line as well as a repeated one.
        EXPECT_NE((b.x - a.x) * (d.y - b.y), (b.y - a.y) * (d.x - b.x)) << std::hex << code;
        // The cell reaches from 2 dots below the baseline to 14 above it, and from 0 to 16 dots
        // across.
        EXPECT_TRUE(b.x >= 0 && b.x <= 16 * D && b.y >= -2 * D && b.y <= 14 * D);
        points.push_back({b.x, b.y});
      }
    }
    // For the checkerboard this is 256 * D * D less 450: 128 dots, and 225 inner corners that each
    // cut 2.
    EXPECT_EQ(area, 2 * D * D * dots - cuts) << std::hex << code;
    // Sorting puts equal points side by side whichever contours they came from, so one pass over
    // neighbours finds them.
    std::sort(points.begin(), points.end());
    EXPECT_EQ(std::adjacent_find(points.begin(), points.end()), points.end()) << std::hex << code;
  }
}

// --- What reads the outputs ---

TEST(FntConsumers, FreeTypeRendersEveryGlyphToExactlyItsDots) {
  std::string dir = make_temp_dir();
  auto set = all_codes();
  set.erase(set.begin() + 5);  // a blank code has no glyph
  write_file(dir + "/SET.FNT", records(set));
  ASSERT_EQ(fnt({"export", "SET.FNT", "set.ttf"}, dir).status, 0);
  std::string font = read_file(dir + "/set.ttf");
  FtFace ft(font);
  ASSERT_NE(ft.face, nullptr);
  FT_Face face = ft.face;
  // At 16 pixels to the em one dot is one pixel, so the rendered bitmap can be compared dot by
  // dot.
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
  EXPECT_EQ(face->num_glyphs, 188);  // .notdef and 187 codes
  // Index 0 is FreeType's answer for a character the font does not map.
  EXPECT_EQ(FT_Get_Char_Index(face, user_code_unicode(user_code_at(5))), 0u);
  for (const auto& [code, pattern] : set) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    FT_UInt gid = FT_Get_Char_Index(face, user_code_unicode(code));
    ASSERT_NE(gid, 0u);
    // Rendered in black and white, so there are no grey edges to interpret and each pixel is on or
    // off.
    ASSERT_EQ(FT_Load_Glyph(face, gid, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME),
              0);
    const FT_GlyphSlot g = face->glyph;
    // FreeType gives advances in 64ths of a pixel.
    EXPECT_EQ(g->advance.x, 16 * 64);
    ASSERT_EQ(g->bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
    // The cell's top row is 14 pixels above the baseline.
    int mismatches = 0;
    for (int y = 0; y < 16; y++) {
      for (int x = 0; x < 16; x++) {
        // The bitmap holds only the inked box, so cell coordinates are moved into it. For the ring
        // left is 2 and top is 12, so column 2, row 2 of the cell is the bitmap's (0, 0).
        int bx = x - g->bitmap_left, by = y - (14 - g->bitmap_top);
        // A point outside the bitmap is an empty dot. Inside it, pitch is the number of bytes in a
        // row and the leftmost pixel is the highest bit: bx = 2 is read by shifting right by 5.
        bool on = bx >= 0 && by >= 0 && bx < int(g->bitmap.width) && by < int(g->bitmap.rows) &&
                  (g->bitmap.buffer[by * g->bitmap.pitch + bx / 8] >> (7 - bx % 8) & 1);
        mismatches += on != dot(pattern, x, y);
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(FntConsumers, FontToolsAndFontconfigReadTheTrueTypeFont) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(shapes()));
  // The family name has a full-width letter and kanji, so it has to survive as Unicode. The export
  // is checked even where the reading programs are missing, because the skip comes after it.
  ASSERT_EQ(fnt({"export", "--family", "Ｍy 外字", "SET.FNT", "set.ttf"}, dir).status, 0);
  if (!have_program("ttx") || !have_program("fc-query"))
    GTEST_SKIP() << "ttx (fonttools) or fc-query (fontconfig) is not installed";
  HeadlessRun ttx = run_process({"ttx", "-o", "set.ttx", "set.ttf"}, dir);
  EXPECT_EQ(ttx.status, 0) << ttx.err;
  // ttx reports on standard error, so the status alone would not show a warning about a table.
  for (const std::string& line : split_lines(ttx.err))  // only its progress, no warning
    EXPECT_EQ(line.rfind("Dumping ", 0), 0u) << line;
  std::string xml = read_file(dir + "/set.ttx");
  EXPECT_NE(xml.find("<map code=\"0xe000\" name=\"uniE000\"/>"), std::string::npos);
  EXPECT_NE(xml.find("Ｍy 外字"), std::string::npos);

  HeadlessRun fc =
      run_process({"fc-query", "-f", "%{charset}|%{family}|%{outline}", "set.ttf"}, dir);
  EXPECT_EQ(fc.status, 0) << fc.err;
  // The blank U+E001 is absent from the character set, and the codes on both sides of the row
  // change form one range.
  EXPECT_EQ(fc.out, "e000 e002 e05d-e05e|Ｍy 外字|True");
}

TEST(FntConsumers, TheBdfToolsTakeBothKindsOfBdf) {
  if (!have_program("bdftopcf") || !have_program("fonttosfnt"))
    GTEST_SKIP() << "bdftopcf or fonttosfnt (xfonts-utils) is not installed";
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(all_codes()));
  // The set goes out in both encodings, since the PCF tool is given the JIS font and the OpenType
  // tool the Unicode one.
  ASSERT_EQ(fnt({"export", "SET.FNT", "jis.bdf"}, dir).status, 0);
  ASSERT_EQ(fnt({"export", "--unicode", "SET.FNT", "uni.bdf"}, dir).status, 0);
  HeadlessRun pcf = run_process({"bdftopcf", "-o", "jis.pcf", "jis.bdf"}, dir);
  EXPECT_EQ(pcf.status, 0);
  EXPECT_EQ(pcf.err, "");
  HeadlessRun otb = run_process({"fonttosfnt", "-o", "uni.otb", "uni.bdf"}, dir);
  EXPECT_EQ(otb.status, 0);
  EXPECT_EQ(otb.err, "");
  std::string bdf = read_file(dir + "/jis.bdf");
  // The encoding 30241 is 0x7621 in decimal, and 57344 further down is 0xE000. The newline at the
  // end of each string keeps a longer number from matching.
  for (const char* line : {"CHARSET_REGISTRY \"JISX0208.1983\"\n", "FONT_ASCENT 14\n",
                           "FONT_DESCENT 2\n", "CHARS 188\n", "ENCODING 30241\n"})
    EXPECT_NE(bdf.find(line), std::string::npos) << line;
  EXPECT_NE(read_file(dir + "/uni.bdf").find("ENCODING 57344\n"), std::string::npos);
}

TEST(FntConsumers, LibpngReadsTheSheet) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(shapes()));
  ASSERT_EQ(fnt({"export", "--scale", "2", "SET.FNT", "set.png"}, dir).status, 0);
  // The simplified libpng interface wants the structure zeroed and its version set before the
  // first call.
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, (dir + "/set.png").c_str())) << img.message;
  img.format = PNG_FORMAT_GRAY;
  // The size depends on the format, so the format has to be set first. Grey takes one byte a
  // pixel.
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) << img.message;
  // 16 columns and 12 rows of cells of 32 pixels and a frame line.
  EXPECT_EQ(img.width, 15 + 16u * 33 + 1 + 2);
  // That is 9 + 396 + 1 + 2 = 408 pixels, where the 1 is the frame line that closes the last row.
  EXPECT_EQ(img.height, 9 + 12u * 33 + 1 + 2);
  auto at = [&](int x, int y) { return px[size_t(y) * img.width + x]; };
  int left = 15, top = 9;
  // The low hex digit of a code is its column, so 0x7621 is in column 1. One more pixel steps over
  // the frame line, which gives x = 15 + 33 + 1 = 49.
  EXPECT_EQ(at(left + 1 * 33 + 1, top + 1), 0);    // 0x7621, full: the first dot is black
  EXPECT_EQ(at(left + 2 * 33 + 1, top + 1), 255);  // 0x7622, blank
  EXPECT_EQ(at(left + 1, top + 1), 224);           // 0x7620 is no code
  EXPECT_EQ(at(left, top), 128);                   // the frame
}

// --- Inputs: the record files and the info command ---

TEST(FntInfo, ListsTheCodesAndEveryProblem) {
  std::string dir = make_temp_dir();
  auto s = shapes();
  write_file(dir + "/CLEAN.FNT", records(s));
  // Every kind of problem once: a code outside the user range, a blank, a repeat and a tail too
  // short for a record. A record takes 34 bytes, which gives the offsets 34, 102, 136 and 170
  // expected below.
  std::string bad =
      records({s[0], {0x2121, s[1].second}, s[2], {0x7622, Pattern(32)}, s[0]}) + "12345";
  write_file(dir + "/BAD.FNT", bad);
  std::vector<std::pair<uint16_t, Pattern>> state;
  // A state file has a record for every user code in order, blank or not. Only index 2, 0x7623,
  // has a shape here.
  for (int i = 0; i < USER_CODES; i++)
    state.push_back({user_code_at(i), i == 2 ? s[1].second : Pattern(32)});
  write_file(dir + "/cg-state", records(state));

  HeadlessRun clean = fnt({"info", "CLEAN.FNT"}, dir);
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_NE(clean.out.find("codes: 7621 7623 767E 7721\n"), std::string::npos) << clean.out;

  HeadlessRun r = fnt({"info", "BAD.FNT"}, dir);
  // Problems found in a readable file give status 1; a file that is missing or is a directory
  // gives 2.
  EXPECT_EQ(r.status, 1);
  for (const char* p : {"record 2 (offset 34): code 2121 is not a user code",
                        "record 4 (offset 102): code 7622 is blank",
                        "record 5 (offset 136): code 7621 repeats record 1",
                        "incomplete record of 5 bytes at offset 170"})
    EXPECT_NE(r.out.find(p), std::string::npos) << p << "\n" << r.out;
  // The repeated 0x7621 is listed once, and the foreign and blank codes are left out.
  EXPECT_NE(r.out.find("codes: 7621 767E\n"), std::string::npos) << r.out;

  HeadlessRun st = fnt({"info", "cg-state"}, dir);
  EXPECT_EQ(st.status, 0) << st.out;  // a state file's blank records are no problem
  EXPECT_NE(st.out.find("state file"), std::string::npos);
  EXPECT_NE(st.out.find("codes: 7623\n"), std::string::npos) << st.out;

  HeadlessRun missing = fnt({"info", "NONE.FNT"}, dir);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("NONE.FNT"), std::string::npos);
  EXPECT_EQ(fnt({"info", "."}, dir).status, 2);

  // The other commands take what the editor's load would and say what they left out.
  HeadlessRun ex = fnt({"export", "BAD.FNT", "bad.hex"}, dir);
  EXPECT_EQ(ex.status, 0);
  EXPECT_NE(ex.err.find("BAD.FNT: record 2"), std::string::npos) << ex.err;
  // One line each for 0x7621 and 0x767E, the two codes that were accepted from the bad file.
  EXPECT_EQ(split_lines(read_file(dir + "/bad.hex")).size(), 2u);
}

TEST(FntShow, DrawsTwoDotRowsALine) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(shapes()));
  // Asks for one glyph by its Unicode value and one by its JIS code, so both ways of writing a
  // code are accepted, and the output keeps the order of the arguments.
  HeadlessRun r = fnt({"show", "SET.FNT", "U+E05D", "0x7622"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = split_lines(r.out);
  // A heading and eight lines for the checkerboard, and a heading alone for the blank code.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "767E U+E05D \uE05D");
  std::string checker;
  // A line shows two dot rows in half blocks. In the checkerboard even columns have only the upper
  // dot and odd ones only the lower, so the two half blocks alternate.
  for (int i = 0; i < 8; i++) checker += "\u2580\u2584";
  for (int i = 1; i <= 8; i++) EXPECT_EQ(lines[i], checker);
  EXPECT_EQ(lines[9], "7622 U+E001 \uE001 (blank)");

  HeadlessRun all = fnt({"show", "SET.FNT"}, dir);
  // Without codes all four glyphs of the set are drawn, each as a heading and eight lines.
  EXPECT_EQ(split_lines(all.out).size(), 4u * 9);
  std::string full;
  for (int i = 0; i < 16; i++) full += "\u2588";
  EXPECT_EQ(split_lines(all.out)[1], full);
  // 2121 is a JIS code but not a user code, and that counts as a mistake in the command line.
  EXPECT_EQ(fnt({"show", "SET.FNT", "2121"}, dir).status, 2);
}

// --- Bad inputs ---

TEST(FntBadInputs, AreRefusedOrReportedAndLeaveNothingHalfWritten) {
  std::string glyph_rows;
  for (int i = 0; i < 16; i++) glyph_rows += "FFFF\n";
  std::string bdf_head =
      "STARTFONT 2.1\nFONT x\nSIZE 16 75 75\nFONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 2\n"
      "CHARSET_REGISTRY \"JISX0208.1983\"\nCHARSET_ENCODING \"0\"\nENDPROPERTIES\nCHARS 1\n";
  // A complete font with the full glyph at 30241, which is 0x7621. The bad fonts below are cut or
  // changed copies of it, so each has just one thing wrong.
  std::string good_bdf = bdf_head + "STARTCHAR a\nENCODING 30241\nBBX 16 16 0 -2\nBITMAP\n" +
                         glyph_rows + "ENDCHAR\nENDFONT\n";
  std::string rows24;
  // Six hex digits make a row of 24 dots.
  for (int i = 0; i < 24; i++) rows24 += "FFFFFF\n";
  std::string big_bdf = bdf_head + "STARTCHAR big\nENCODING 30242\nBBX 24 24 0 -4\nBITMAP\n" +
                        rows24 + "ENDCHAR\nENDFONT\n";
  // A white image of 1000 x 600 pixels, near a sheet's size but not one.
  std::string png_wrong;
  {
    // The image is made in a directory of its own, so it cannot appear in the listing of the case
    // that uses it.
    std::string dir = make_temp_dir();
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 1000;
    img.height = 600;
    img.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> white(1000 * 600, 255);
    if (png_image_write_to_file(&img, (dir + "/small.png").c_str(), 0, white.data(), 0, nullptr))
      png_wrong = read_file(dir + "/small.png");
  }
  // The second BDF loses its last 8 bytes, which are exactly "ENDFONT" and the newline; the first
  // is cut in the middle.
  struct Case {
    const char* what;
    // The name matters as well as the contents, since the extension decides how the input is read.
    const char* in_name;
    std::string in;
    int status;
    const char* message;  // in standard error
  } cases[] = {
      {"a truncated BDF", "cut.bdf", good_bdf.substr(0, good_bdf.size() / 2), 1, "cut.bdf: line"},
      {"a BDF without ENDFONT", "cut.bdf", good_bdf.substr(0, good_bdf.size() - 8), 1,
       "without ENDFONT"},
      {"a BDF of another registry", "latin.bdf",
       [&] {
         // 13 is the length of "JISX0208.1983", so only the registry name is replaced and the
         // quotes stay.
         std::string s = good_bdf;
         s.replace(s.find("JISX0208.1983"), 13, "ISO8859");
         return s;
       }(),
       1, "neither JISX0208 nor ISO10646"},
      {"not a BDF", "text.bdf", "hello\n", 1, "not a BDF font"},
      {"a hex line with odd digits", "odd.hex", "E000:" + std::string(63, 'F') + "\n", 1,
       "odd.hex: line 1: the glyph has an odd number of hex digits (63)"},
      {"a hex line of another length", "long.hex", "E000:" + std::string(40, 'F') + "\n", 1,
       "40 hex digits"},
      {"a hex line with no code", "bad.hex", "\nnothing here\n", 1, "line 2: not a hex line"},
      {"a PNG of the wrong size", "small.png", png_wrong, 1,
       "1000 x 600 pixels, not the size of a sheet"},
      {"a PNG that is no PNG", "fake.png", "GIF89a", 1, "not a PNG image"},
      {"a file no font library opens", "fake.ttf", "not a font", 1,
       "fake.ttf: not a font FreeType can open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    write_file(dir + "/" + c.in_name, c.in);
    HeadlessRun r = fnt({"import", c.in_name, "OUT.FNT"}, dir);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Only the input may be left. This also catches a temporary file that a failed import did not
    // remove.
    EXPECT_EQ(listing(dir), std::vector<std::string>{c.in_name});  // no output, no temporary
  }

  // A glyph of 24 dots in a font of a 16-dot cell is placed by its bounding box, clipped to the
  // cell, and reported.
  std::string dir = make_temp_dir();
  write_file(dir + "/big.bdf", big_bdf);
  HeadlessRun r = fnt({"import", "big.bdf", "OUT.FNT"}, dir);
  // Clipping is reported but is no failure, so the status stays 0.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "mikeron-fnt: big.bdf: 1 glyph reaches outside the 16 x 16 cell; clipped\n");
  // The glyph's box spans columns 0 to 23 and rows from 4 below the baseline to 20 above it, which
  // covers the whole cell. After clipping every dot is set, so 30242, which is 0x7622, must equal
  // the full shape.
  EXPECT_TRUE(read_file(dir + "/OUT.FNT") == records({{0x7622, shapes()[0].second}}));
}

TEST(FntBadInputs, AnOutputThatCannotBeWrittenLeavesNothingBehind) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(shapes()));
  std::filesystem::create_directory(dir + "/taken.ttf");
  std::filesystem::create_directory(dir + "/locked");
  // A directory in the output's place, a parent that does not exist, and a directory without write
  // permission.
  for (const char* out : {"taken.ttf", "no/such/dir/set.ttf", "locked/set.bdf"}) {
    SCOPED_TRACE(out);
    if (std::string(out).rfind("locked", 0) == 0) {
      // Permission bits do not hold root back, so this export would succeed there.
      if (geteuid() == 0) {
        std::printf("skipping the read-only directory: root writes anywhere\n");
        continue;
      }
      chmod((dir + "/locked").c_str(), 0555);
    }
    HeadlessRun r = fnt({"export", "SET.FNT", out}, dir);
    // A directory is no file to write at all; the others cannot be written.
    bool folder = std::string(out) == "taken.ttf";
    // A path that can be seen to be no file counts as a wrong argument, status 2; a write that
    // fails counts as a failed run, status 1.
    EXPECT_EQ(r.status, folder ? 2 : 1);
    EXPECT_NE(r.err.find(folder ? std::string("taken.ttf is not a regular file")
                                : std::string("cannot write ") + out),
              std::string::npos)
        << r.err;
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"SET.FNT", "locked", "taken.ttf"}));
    // A temporary file could also have been put inside one of the two directories, which the
    // listing above does not show.
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/taken.ttf"));
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/locked"));
  }
  // Write permission goes back on only after the loop, because the last output needs the directory
  // locked.
  chmod((dir + "/locked").c_str(), 0755);
  // A set without a dot makes no font at all, said so.
  write_file(dir + "/EMPTY.FNT", "");
  // An empty file is read as a set without codes, so the refusal comes from the export and not
  // from the reading.
  HeadlessRun empty = fnt({"export", "EMPTY.FNT", "empty.ttf"}, dir);
  EXPECT_EQ(empty.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/empty.ttf"));
  EXPECT_NE(empty.err.find("EMPTY.FNT: no code holds a dot"), std::string::npos) << empty.err;
  EXPECT_EQ(fnt({"export", "EMPTY.FNT", "empty.bdf"}, dir).status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/empty.bdf"));
  // An import over an old file that fails keeps the old file.
  write_file(dir + "/cut.hex", "E000:FF\n");
  write_file(dir + "/OLD.FNT", "old");
  // Two hex digits are far too few for a glyph of 16 x 16 dots, so the import fails while its
  // output already exists.
  EXPECT_EQ(fnt({"import", "cut.hex", "OLD.FNT"}, dir).status, 1);
  EXPECT_EQ(read_file(dir + "/OLD.FNT"), "old");
}

// An output that is a symbolic link (a font kept in one place and linked from another) is
// written where the link leads; the link stays, a dangling one too.
TEST(FntOutputs, ALinkIsWrittenThroughAndKept) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(shapes()));
  std::filesystem::create_directory(dir + "/fonts");
  write_file(dir + "/fonts/set.hex", "old");
  std::filesystem::create_symlink("fonts/set.hex", dir + "/set.hex");
  // A relative link is resolved from the directory it is in. fonts/new.hex does not exist yet, so
  // this link dangles until the export creates the file.
  std::filesystem::create_symlink("fonts/new.hex", dir + "/new.hex");
  for (const char* out : {"set.hex", "new.hex"}) {
    SCOPED_TRACE(out);
    ASSERT_EQ(fnt({"export", "SET.FNT", out}, dir).status, 0);
    // Looks at the link itself; an output renamed over it would have turned it into a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/" + out));
    // rfind with position 0 matches only at the start, which shows that the old contents were
    // replaced.
    EXPECT_EQ(read_file(dir + "/fonts/" + out).rfind("E000:", 0), 0u);
  }
  // No temporary file may stay in the directory the links lead to.
  EXPECT_EQ(listing(dir + "/fonts"), (std::vector<std::string>{"new.hex", "set.hex"}));
}

// --- Documents ---

TEST(FntText, ConvertsPc98ShiftJisToUtf8) {
  struct Case {
    const char* what;
    // The user codes are the first and last of each of the two rows, so U+E000, U+E05D, U+E05E and
    // U+E0BB fix both ends of the mapping and the step between the rows.
    std::string in, out;
  } cases[] = {
      {"the user codes", "\xEB\x9F\xEB\xFC\xEC\x40\xEC\x9E", "\uE000\uE05D\uE05E\uE0BB"},
      {"JIS X 0208", "\x82\xA0\x88\x9F", "あ亜"},
      {"the NEC special characters", "\x87\x40\x87\x90", "①≒"},
      {"the NEC-selected extension kanji", "\xED\x40", "纊"},
      {"the half-width double-byte characters", "\x85\x40\x85\x7B\x85\xA5\x86\x9E", "!¥ｧｰ"},
      {"ASCII and half-width katakana", "A~\\\xB1\xDF", "A~\\ｱﾟ"},
      {"CR LF kept, the final 0x1A dropped", "a\r\nb\r\n\x1A", "a\r\nb\r\n"},
      {"an 0x1A inside kept",
       "a\x1A"
       "b",
       "a\x1A"
       "b"},
  };
  std::string dir = make_temp_dir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes over the same two files, so an output longer than the next one must be
    // fully replaced.
    write_file(dir + "/in.txt", c.in);
    HeadlessRun r = fnt({"text", "in.txt", "out.txt"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir + "/out.txt"), c.out);
  }
}

TEST(FntText, BrokenShiftJisIsReportedByOffsetAndReplaced) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.txt",
             "a\x82\x20"
             "b\x80\xFD\xEB\x40\x82");
  HeadlessRun r = fnt({"text", "in.txt", "out.txt"}, dir);
  EXPECT_EQ(r.status, 1);
  // Five problems give five replacement characters. The lead byte 0x82 before a space uses up only
  // itself, so the space stays, while EB 40 is replaced as one pair.
  EXPECT_EQ(read_file(dir + "/out.txt"), "a\uFFFD b\uFFFD\uFFFD\uFFFD\uFFFD");
  std::vector<std::string> lines = split_lines(r.err);
  // One message for each replacement. The offsets count bytes of the input from 0, and the next
  // one after the pair at 6 is 8.
  ASSERT_EQ(lines.size(), 5u) << r.err;
  EXPECT_NE(lines[0].find("in.txt: offset 1 (0x1): lead byte 0x82 before 0x20"), std::string::npos);
  EXPECT_NE(lines[1].find("offset 4 (0x4): byte 0x80 is not Shift-JIS"), std::string::npos);
  EXPECT_NE(lines[2].find("offset 5 (0x5): byte 0xFD"), std::string::npos);
  EXPECT_NE(lines[3].find("offset 6 (0x6): Shift-JIS EB40 has no character"), std::string::npos);
  EXPECT_NE(lines[4].find("offset 8 (0x8): lead byte 0x82 at the end of the file"),
            std::string::npos);
}

TEST(FntText, HtmlEmbedsTheFontAndEscapesTheText) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(shapes()));
  ASSERT_EQ(fnt({"export", "SET.FNT", "set.ttf"}, dir).status, 0);
  // Has the three characters that need escaping in HTML, one user code and a CR LF, which must
  // reach the page unchanged.
  write_file(dir + "/doc.txt", "<a & b> \xEB\x9F\r\n");
  HeadlessRun r = fnt({"text", "--html", "set.ttf", "doc.txt", "doc.html"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string page = read_file(dir + "/doc.html");
  EXPECT_NE(page.find("<pre>&lt;a &amp; b&gt; \uE000\r\n</pre>"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>doc.txt</title>"), std::string::npos);
  size_t at = page.find("base64,");
  ASSERT_NE(at, std::string::npos);
  // The data runs from behind "base64,", 7 characters, to the quote that closes the attribute.
  write_file(dir + "/font.b64", page.substr(at + 7, page.find('"', at) - at - 7));
  // Decoded by a separate program, so an error in the encoding cannot cancel itself out.
  HeadlessRun decoded = run_process({"sh", "-c", "base64 -d font.b64 > font.ttf"}, dir);
  ASSERT_EQ(decoded.status, 0);
  EXPECT_TRUE(read_file(dir + "/font.ttf") == read_file(dir + "/set.ttf"));

  HeadlessRun bad = fnt({"text", "--html", "SET.FNT", "doc.txt", "other.html"}, dir);
  // A record file in the font's place is refused before any page is written.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("SET.FNT: not a font"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/other.html"));
}

// --- The command line ---

TEST(FntCommandLine, HelpVersionAndMistakes) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(shapes()));
  HeadlessRun help = fnt({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"info", "show", "export", "import", "text", "--family", "--unicode",
                           "--scale", "--html", "exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // Every command has its own help, which must begin with its own usage line.
  for (const char* command : {"info", "show", "export", "import", "text"}) {
    HeadlessRun h = fnt({command, "--help"}, dir);
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out.rfind(std::string("usage: mikeron-fnt ") + command, 0), 0u) << h.out;
  }
  HeadlessRun version = fnt({"--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("mikeron-fnt ", 0), 0u);

  // Besides missing and surplus arguments these are options that do not fit: --scale belongs to
  // the PNG sheet alone, --unicode does not go with hex, and --family is no option of import.
  std::vector<std::vector<std::string>> mistakes = {
      {},
      {"--bogus"},
      {"frobnicate", "SET.FNT"},
      {"export", "--bogus", "SET.FNT", "x.ttf"},
      {"export", "SET.FNT", "x.ttf", "--family"},
      {"export", "--scale", "0", "SET.FNT", "x.png"},
      {"export", "--scale", "4", "SET.FNT", "x.ttf"},
      {"export", "--unicode", "SET.FNT", "x.hex"},
      {"export", "SET.FNT", "x.doc"},
      {"export", "SET.FNT"},
      {"info"},
      {"info", "SET.FNT", "SET.FNT"},
      {"text", "--html"},
      {"import", "--family", "x", "a.bdf", "B.FNT"},
  };
  expect_refused(mistakes, dir);
  // None of the refused commands may have created an output.
  EXPECT_EQ(listing(dir), std::vector<std::string>{"SET.FNT"});
}

TEST(FntCommandLine, TheManualPageIsCleanRoff) {
  // The page lies in the source tree and is found from the fixtures directory.
  std::string page = std::string(MIKERON_FIXTURES) + "/../../fnt/mikeron-fnt.1";
  ASSERT_TRUE(std::filesystem::exists(page));
  if (!have_program("groff")) GTEST_SKIP() << "groff is not installed";
  // Turns on all warnings and suppresses the typeset output, so anything on standard error is a
  // complaint about the page.
  HeadlessRun groff = run_process({"groff", "-ww", "-man", "-z", page});
  EXPECT_EQ(groff.status, 0);
  EXPECT_EQ(groff.err, "");
  if (have_program("man")) {
    // The page follows the script as a separate argument and becomes $0, so its path needs no
    // quoting inside the script.
    HeadlessRun man =
        run_process({"sh", "-c", "MANWIDTH=80 man --warnings -l \"$0\" >/dev/null", page});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "");
  }
}

}  // namespace

// --- With the editor ---

namespace {

// Draws the editor's sample shape, registers it as 0x7621 and goes back to the main screen.
std::string register_sample() {
  std::string s;
  Pattern p = rows_of({0x0000, 0x3C00, 0x2000, 0x3800, 0x2008, 0x200C, 0x000A, 0x0008, 0x0000,
                       0x8000, 0x80FC, 0x0000, 0x0000, 0x0040, 0x0001, 0x0001});
  // Clicks every set dot: the row 0x3C00 has columns 2 to 5 in row 1, and its first click is at
  // (392, 136).
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      if (dot(p, x, y))
        s += "click " + std::to_string(360 + 16 * x) + " " + std::to_string(120 + 16 * y) + "\n";
  // These clicks have to come last, because the shape that gets registered is the one drawn by
  // then.
  return s + "click 416 72\nclick 112 152\nclick 296 72\n";
}

}  // namespace

TEST(FntWithTheEditor, WhatTheEditorRegisteredGoesOutAndComesBackIntoIt) {
  std::string dir = make_temp_dir();
  HeadlessRun drawn = run_headless(register_sample(), {"--cg-state", dir + "/cg-state"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  std::string state = read_file(dir + "/cg-state");
  // The state has all 188 user codes, each as a 2-byte code and 32 bytes of pattern.
  ASSERT_EQ(state.size(), 188u * 34);

  HeadlessRun ex = fnt({"export", "cg-state", "set.hex"}, dir);
  ASSERT_EQ(ex.status, 0) << ex.err;
  // A single line, since blank codes are left out. Its digits are the 16 rows of the drawn shape
  // in order, four digits a row.
  EXPECT_EQ(read_file(dir + "/set.hex"),
            "E000:00003C00200038002008200C000A00080000800080FC00000000004000010001\n");

  // Back through a font and into the editor, which loads the file at start.
  ASSERT_EQ(fnt({"export", "cg-state", "set.ttf"}, dir).status, 0);
  ASSERT_EQ(fnt({"import", "set.ttf", "MYSET.FNT"}, dir).status, 0);
  // The editor is given the name without its extension and runs in the directory that holds the
  // file.
  HeadlessRun loaded = run_headless("cg loaded.cg\n", {"MYSET"}, dir);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  // The whole state is compared, so codes that were blank before the trip must be blank after it
  // too.
  EXPECT_TRUE(loaded.file("loaded.cg") == state);
}

// The page in a real browser: the full glyph at U+E000 is drawn by the embedded font as a solid
// square of 16 x 16 pixels.
TEST(FntText, ABrowserDrawsTheGaijiWithTheEmbeddedFont) {
  if (!have_program("chromium")) GTEST_SKIP() << "chromium is not installed";
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", records(shapes()));
  ASSERT_EQ(fnt({"export", "SET.FNT", "set.ttf"}, dir).status, 0);
  // At the start of a line, so that it begins on a whole pixel.
  write_file(dir + "/doc.txt",
             "\xEB\x9F"
             "B\r\n");
  // The browser's fonts beside the gaiji, as they were before the machine's glyphs came in.
  ASSERT_EQ(fnt({"text", "--html", "set.ttf", "--modern-text", "doc.txt", "doc.html"}, dir).status,
            0);
  HeadlessRun shot =
      run_process({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                   "--user-data-dir=" + dir + "/profile", "--window-size=200,60",
                   "--screenshot=" + dir + "/shot.png", "file://" + dir + "/doc.html"},
                  dir);
  ASSERT_EQ(shot.status, 0) << shot.err;
  int width = 0, height = 0;
  std::vector<uint32_t> px = read_png(dir + "/shot.png", &width, &height);
  ASSERT_FALSE(px.empty());
  // Rows that hold a run of exactly 16 black pixels, all in the same columns.
  int rows = 0, first_x = -1;
  // Looks for the glyph's solid square without knowing where the browser put it.
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width;) {
      // Counts black pixels from x on; anything that is not pure black ends the run.
      int run = 0;
      while (x + run < width && px[size_t(y) * width + x + run] == 0) run++;
      // The first run of 16 fixes the column, and later rows count only if theirs starts there.
      // Longer and shorter runs, as in the letter next to the glyph, are passed over.
      if (run == 16 && (first_x < 0 || first_x == x)) first_x = x, rows++;
      // Moves on by at least one pixel, so the loop also ends on rows without black.
      x += run ? run : 1;
    }
  }
  EXPECT_GE(rows, 14);  // the top and bottom rows may fall between pixels
  EXPECT_LE(rows, 16);
}
