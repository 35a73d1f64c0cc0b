// SPDX-License-Identifier: MIT
// mikeron-fnt and the user's files: an output that is an input, a device or a pipe is refused,
// an import that finds nothing leaves OUT alone, floods of problems are told in bounded words,
// and fonts of every cell height land on the machine's cell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gaiji/user_codes.h"
#include "tests/support/fnt_sets.h"
#include "tests/support/headless.h"

namespace {

using fnt_sets::have_program;
using fnt_sets::listing;

// The names in args are relative, so dir has to be the directory the program runs in. A test can
// then lay out files there and name them as a user would, "./doc.txt" or "sub/../doc.txt"
// included.
HeadlessRun fnt(const std::vector<std::string>& args, const std::string& dir) {
  return run_program(MIKERON_FNT_BIN, args, dir, {});
}

// The command goes to sh as one -c argument, so pipes, redirections and quotes in it are the
// shell's to read. The callers use this for helper tools, and fnt for the program under test.
HeadlessRun sh(const std::string& command, const std::string& dir) {
  return run_program("sh", {"-c", command}, dir, {});
}

// One record: the code, then 16 rows of the given two bytes.
std::string record(uint16_t code, uint16_t row = 0xFFFF) {
  // The code is stored high byte first: 0x7621 becomes the bytes 76 21. The rows follow in the
  // same order, which makes a record 2 + 16 * 2 = 34 bytes long.
  std::string s = {char(code >> 8), char(code & 0xFF)};
  // The comma makes both appends one statement, so both belong to the loop. Written with a
  // semicolon and no braces, the low byte would be added once, after the loop.
  for (int y = 0; y < 16; y++) s += char(row >> 8), s += char(row & 0xFF);
  return s;
}

// A record of the given 16 rows.
std::string record_of(uint16_t code, const std::vector<uint16_t>& rows) {
  // The number of rows is not checked here. The caller must pass exactly 16, or the record is not
  // 34 bytes long and whatever follows it in a file is shifted.
  std::string s = {char(code >> 8), char(code & 0xFF)};
  for (uint16_t r : rows) s += char(r >> 8), s += char(r & 0xFF);
  return s;
}

// Two records, 68 bytes, in ascending order of code. Several tests export this set, import it
// again and compare the whole file byte for byte, so the order matters as well as the dots. 0x8001
// sets just the outermost dot on each side of a row, so a glyph shifted or cropped by one column
// would show.
const std::string Set = record(0x7621) + record(0x7623, 0x8001);

// The caller keeps the parts consistent: properties must end in a newline, glyphs must be whole
// STARTCHAR to ENDCHAR blocks, and chars must be their number, since the CHARS line is written
// from it and not counted.
std::string bdf_font(const std::string& properties, const std::string& bbox,
                     const std::string& glyphs, int chars = 1) {
  return "STARTFONT 2.1\nFONT x\nSIZE 16 75 75\nFONTBOUNDINGBOX " + bbox +
         "\nSTARTPROPERTIES 3\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n" +
         properties + "ENDPROPERTIES\nCHARS " + std::to_string(chars) + "\n" + glyphs + "ENDFONT\n";
}

// The row is the same hex text for each of the h lines and must be padded to whole bytes, as BDF
// wants: a glyph 3 dots wide takes "E0", one 12 dots wide "FFF0". x and y place the lower left
// corner of the box from the origin on the baseline, so y = -2 puts two rows below it.
std::string bdf_glyph(int encoding, int w, int h, int x, int y, const std::string& row) {
  std::string s = "STARTCHAR g" + std::to_string(encoding) + "\nENCODING " +
                  std::to_string(encoding) + "\nSWIDTH 960 0\nDWIDTH 16 0\nBBX " +
                  std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(x) + " " +
                  std::to_string(y) + "\nBITMAP\n";
  for (int i = 0; i < h; i++) s += row + "\n";
  return s + "ENDCHAR\n";
}

// This counts line ends, not lines: a last line without a newline is not counted. A test that
// expects 1 therefore also demands that the message ends in a newline.
size_t lines_in(const std::string& s) {
  return size_t(std::count(s.begin(), s.end(), '\n'));
}

// --- An output that is an input ---

TEST(FntOutputIsInput, IsRefusedAndNothingIsWritten) {
  // The same file is reached by equal names, by other spellings of the path, by symbolic links and
  // by a hard link. Comparing names alone would catch just the first of these. With --html the
  // font is an input too, so it may not be the output either.
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"text over its input", {"text", "doc.txt", "doc.txt"}},
      {"text over ./input", {"text", "doc.txt", "./doc.txt"}},
      {"text over the input by another way", {"text", "doc.txt", "sub/../doc.txt"}},
      {"text over a link to its input", {"text", "doc.txt", "doc-link.txt"}},
      {"text over a hard link of its input", {"text", "doc.txt", "hard.txt"}},
      {"text over its page's font", {"text", "--html", "set.ttf", "doc.txt", "set.ttf"}},
      {"export over a link to the set", {"export", "SET.FNT", "set-link.hex"}},
      {"import over a link to its input", {"import", "set.bdf", "BDF-LINK.FNT"}},
      {"import over its input", {"import", "set.bdf", "./set.bdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own directory, so a case that does damage its files cannot spoil the ones
    // after it.
    std::string dir = make_temp_dir();
    write_file(dir + "/SET.FNT", Set);
    ASSERT_EQ(fnt({"export", "SET.FNT", "set.ttf"}, dir).status, 0);
    ASSERT_EQ(fnt({"export", "--unicode", "SET.FNT", "set.bdf"}, dir).status, 0);
    write_file(dir + "/doc.txt", "\x82\xA0\x80\r\n");
    // The directory has to exist although nothing is put in it: the system resolves
    // "sub/../doc.txt" step by step, and without sub the path would lead nowhere.
    std::filesystem::create_directory(dir + "/sub");
    std::filesystem::create_symlink("doc.txt", dir + "/doc-link.txt");
    std::filesystem::create_symlink("SET.FNT", dir + "/set-link.hex");
    std::filesystem::create_symlink("set.bdf", dir + "/BDF-LINK.FNT");
    // A hard link needs its target, so doc.txt must be written before this. It shares the inode of
    // doc.txt and holds no path to follow, so resolving links does not reveal that the two are one
    // file.
    std::filesystem::create_hard_link(dir + "/doc.txt", dir + "/hard.txt");
    // The listing is taken once the setup is complete and compared after the run. It shows a new
    // file, such as a temporary left behind, or a missing one; the contents read below show a file
    // changed in place.
    std::vector<std::string> before = listing(dir);
    std::string files[] = {"SET.FNT", "set.ttf", "set.bdf", "doc.txt"};
    std::vector<std::string> contents;
    for (const std::string& f : files) contents.push_back(read_file(dir + "/" + f));

    HeadlessRun r = fnt(c.args, dir);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(lines_in(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("is the same file as the input"), std::string::npos) << r.err;
    EXPECT_EQ(listing(dir), before);
    // The comparison is inside EXPECT_TRUE so that a failure prints the name of the file and not
    // the bytes of a font.
    for (size_t k = 0; k < std::size(files); k++)
      EXPECT_TRUE(read_file(dir + "/" + files[k]) == contents[k]) << files[k];
  }
}

// --- import writes only a ".FNT" ---

TEST(FntImportOutput, MustBeAFntFile) {
  // The ending counts in any mix of upper and lower case, and it must be the last one:
  // "SET.FNT.bak" is refused although .FNT occurs in it.
  struct Case {
    const char* out;
    int status;
  } cases[] = {{"mine.ttf", 2}, {"notes.txt", 2}, {"SET", 2},    {"SET.FNT.bak", 2},
               {"OUT.FNT", 0},  {"out.fnt", 0},   {"Out.Fnt", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::string dir = make_temp_dir();
    write_file(dir + "/SET.FNT", Set);
    ASSERT_EQ(fnt({"export", "SET.FNT", "set.hex"}, dir).status, 0);
    // OUT exists beforehand in every case. A refusal must leave "mine" in it, and an accepted name
    // must have it replaced by the set.
    write_file(dir + "/" + c.out, "mine");
    HeadlessRun r = fnt({"import", "set.hex", c.out}, dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 2) {
      EXPECT_EQ(read_file(dir + "/" + c.out), "mine");
      EXPECT_NE(r.err.find("must end in .FNT"), std::string::npos) << r.err;
      EXPECT_EQ(lines_in(r.err), 1u);
    } else {
      EXPECT_TRUE(read_file(dir + "/" + c.out) == Set);
    }
  }
}

// --- An import that finds nothing, an export of nothing ---

// Byte offset and length of a table of a TrueType font.
std::pair<size_t, size_t> table_of(const std::string& font, const char* tag) {
  // Numbers in a TrueType file are stored high byte first. The casts to uint8_t matter where char
  // is signed: a byte of 0x80 or more would otherwise be extended with ones and spoil the bytes
  // above it.
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(font[at])) << 24 | uint32_t(uint8_t(font[at + 1])) << 16 |
           uint32_t(uint8_t(font[at + 2])) << 8 | uint8_t(font[at + 3]);
  };
  int tables = uint8_t(font[4]) << 8 | uint8_t(font[5]);
  for (int i = 0; i < tables; i++) {
    // The table directory starts after a 12-byte header and has 16 bytes for each table: tag,
    // checksum, offset, length. The second entry is thus at 28, with its offset at 36 and its
    // length at 40.
    size_t entry = 12 + 16 * size_t(i);
    if (font.compare(entry, 4, tag) == 0) return {u32(entry + 8), u32(entry + 12)};
  }
  // A missing table gives an empty range at 0. Filling such a range changes nothing, so a font
  // without the table would pass through the zeroing below as it was.
  return {0, 0};
}

TEST(FntImportOfNothing, ExitsOneSaysWhatWasFoundAndKeepsOut) {
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", Set);
  ASSERT_EQ(fnt({"export", "SET.FNT", "set.ttf"}, dir).status, 0);
  std::string font = read_file(dir + "/set.ttf");
  // The glyphs gone: a table of the outlines zeroed, and the bitmap strike beside them.
  auto zeroed = [&](const char* tag) {
    // Each call starts from a fresh copy of the whole font, so the "glyf" case and the "loca" case
    // do not add up. The directory and the table lengths stay as they were; just the contents
    // become zero.
    std::string f = font;
    for (const char* t : {tag, "EBDT"}) {
      auto [at, length] = table_of(f, t);
      std::fill(f.begin() + long(at), f.begin() + long(at + length), '\0');
    }
    return f;
  };
  // The cut falls 40 bytes into the outlines, while the directory still names tables and lengths
  // beyond the end of the file.
  std::string cut = font.substr(0, table_of(font, "glyf").first + 40);
  // In a .hex font 32 digits are 16 bytes, one for each row, so this is a glyph 8 dots wide. Its
  // code, 0041, is the letter A.
  std::string ascii_glyph = "0041:" + std::string(32, 'F') + "\n";
  std::string outside_bdf =
      bdf_font("FONT_ASCENT 14\n", "16 16 0 -2",
               bdf_glyph(65, 16, 16, 0, -2, "FFFF") + bdf_glyph(66, 16, 16, 0, -2, "FFFF"), 2);
  struct Case {
    const char* what;
    const char* name;
    std::string in;
    const char* message;
  } cases[] = {
      {"an empty hex", "empty.hex", "", "the font has no glyph at all"},
      {"an ASCII-only hex", "ascii.hex", ascii_glyph, "the font has 1 glyph elsewhere"},
      {"a BDF of Latin letters", "latin.bdf", outside_bdf, "the font has 2 glyphs elsewhere"},
      {"glyf zeroed", "zero-glyf.ttf", zeroed("glyf"), "none of their glyphs holds a dot"},
      {"loca zeroed", "zero-loca.ttf", zeroed("loca"), "none of their glyphs holds a dot"},
      {"cut inside glyf", "cut.ttf", cut, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir + "/" + c.name, c.in);
    // OLD.FNT is written again before each case, because the cases share one directory and each
    // must start from a known output.
    write_file(dir + "/OLD.FNT", "old");
    HeadlessRun r = fnt({"import", c.name, "OLD.FNT"}, dir);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(lines_in(r.err), 1u) << r.err;
    // For the cut font the message is "", which find reports at position 0 of any text. That case
    // therefore checks the status, the single line and the kept output, but not the wording.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir + "/OLD.FNT"), "old");
  }
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // A system without this font passes the test with the cases above alone. The real font serves to
  // show a count large enough to be grouped with commas.
  if (std::filesystem::exists(dejavu)) {
    write_file(dir + "/OLD.FNT", "old");
    HeadlessRun r = fnt({"import", dejavu, "OLD.FNT"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_in(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("no glyph at U+E000-U+E0BB or at the user codes; the font has "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(","), std::string::npos) << "thousands are grouped: " << r.err;
    EXPECT_EQ(read_file(dir + "/OLD.FNT"), "old");
  }
}

TEST(FntExportOfNothing, ExitsOneForEveryFormat) {
  std::string dir = make_temp_dir();
  // Two ways to have nothing: a file with no record, and a record whose code is a user code but
  // whose 16 rows hold no dot. Both must end alike in every format.
  write_file(dir + "/EMPTY.FNT", "");
  write_file(dir + "/BLANK.FNT", record(0x7621, 0));
  for (const char* in : {"EMPTY.FNT", "BLANK.FNT"}) {
    for (const char* out : {"e.ttf", "e.bdf", "e.hex", "e.png"}) {
      SCOPED_TRACE(std::string(in) + " to " + out);
      HeadlessRun r = fnt({"export", in, out}, dir);
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("no code holds a dot"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(dir + "/" + out));
    }
  }
}

// --- Fonts whose cell is 16 dots high, and others ---

TEST(FntCell, ASixteenDotCellIsTheMachinesCellAndOtherSizesAreSaidOnce) {
  std::vector<uint16_t> full(16, 0xFFFF);
  // A 12 x 12 glyph is placed in the machine's cell and not enlarged. With y = -2 its rows run
  // from 2 below the baseline to 10 above it. The cell has 14 rows above the baseline, so the
  // glyph begins at row 14 - 10 = 4 and ends at row 15, against the left edge.
  std::vector<uint16_t> twelve(16, 0);
  for (int y = 4; y < 16; y++) twelve[y] = 0xFFF0;
  std::vector<uint16_t> ink(16, 0);
  // The expected place of a glyph with the box "3 2 5 4". Its row E0 is three dots, moved 5 to the
  // right: 0xE000 >> 5 = 0x0700. Its top is 4 + 2 = 6 above the baseline, which is row 14 - 6 = 8,
  // and its two rows are 8 and 9.
  ink[8] = ink[9] = 0x0700;
  struct Case {
    const char* what;
    std::string bdf;
    std::vector<uint16_t> rows;  // of U+E000
    const char* message;         // the one line said, or "" for none
  } cases[] = {
      {"ascent 13, descent 3",
       bdf_font("FONT_ASCENT 13\nFONT_DESCENT 3\n", "16 16 0 -3",
                bdf_glyph(0xE000, 16, 16, 0, -3, "FFFF")),
       full, ""},
      {"ascent 16, descent 0",
       bdf_font("FONT_ASCENT 16\nFONT_DESCENT 0\n", "16 16 0 0",
                bdf_glyph(0xE000, 16, 16, 0, 0, "FFFF")),
       full, ""},
      {"glyphs cropped to their ink, as FontForge writes them",
       bdf_font("FONT_ASCENT 14\nFONT_DESCENT 2\n", "3 2 5 4", bdf_glyph(0xE000, 3, 2, 5, 4, "E0")),
       ink, ""},
      {"a 12 x 12 font",
       bdf_font("FONT_ASCENT 10\nFONT_DESCENT 2\n", "12 12 0 -2",
                bdf_glyph(0xE000, 12, 12, 0, -2, "FFF0") + bdf_glyph(0xE001, 12, 12, 0, -2, "FFF0"),
                2),
       twelve, "12 x 12"},
      {"a 24 x 24 font",
       bdf_font(
           "FONT_ASCENT 21\nFONT_DESCENT 3\n", "24 24 0 -3",
           bdf_glyph(0xE000, 24, 24, 0, -3, "FFFFFF") + bdf_glyph(0xE001, 24, 24, 0, -3, "FFFFFF"),
           2),
       full, "24 x 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    write_file(dir + "/in.bdf", c.bdf);
    HeadlessRun r = fnt({"import", "in.bdf", "OUT.FNT"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string out = read_file(dir + "/OUT.FNT");
    // U+E000 comes in as code 7621, the first record, and 34 bytes are that one record. The second
    // glyph of the two larger fonts is not compared; it is there so that a message given for each
    // glyph would make two lines instead of one.
    EXPECT_TRUE(out.substr(0, 34) == record_of(0x7621, c.rows));
    if (!*c.message) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(lines_in(r.err), 1u) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
  }
}

// FontForge's own BDF of a set's font: glyphs cropped to their ink, a .notdef beside them.
TEST(FntCell, FontForgesBdfOfTheFontComesBackWithoutAWord) {
  // The module is tried before anything is built, so a machine without FontForge reports the test
  // as skipped and not as failed.
  if (sh("/usr/bin/python3 -c 'import fontforge' 2>/dev/null", make_temp_dir()).status != 0)
    GTEST_SKIP() << "FontForge's Python module (python3-fontforge) is not installed";
  std::string dir = make_temp_dir();
  std::vector<uint16_t> small(16, 0), low(16, 0);
  // 0x0380 is three neighbouring dots, in columns 6 to 8 counted from 0, with empty space on all
  // sides. It is the glyph that cropping changes most and that has to be put back by its box.
  small[6] = small[7] = 0x0380;  // 3 x 2 dots amid the cell
  low[15] = 0x8001;              // the bottom row only, below the baseline
  std::string set = record(0x7621) + record_of(0x7622, small) + record_of(0x7721, low);
  write_file(dir + "/SET.FNT", set);
  ASSERT_EQ(fnt({"export", "SET.FNT", "set.ttf"}, dir).status, 0);
  // regenBitmaps makes a strike 16 pixels high, and generate puts that size into the file name,
  // which is why the result is read as "ff-16.bdf".
  HeadlessRun ff =
      sh("/usr/bin/python3 -c \"import fontforge\n"
         "f = fontforge.open('set.ttf')\n"
         "f.regenBitmaps((16,))\n"
         "f.generate('ff.', bitmap_type='bdf')\" 2>/dev/null",
         dir);
  ASSERT_EQ(ff.status, 0) << ff.err;
  std::string bdf = read_file(dir + "/ff-16.bdf");
  // This checks the premise of the test. If the 3 x 2 glyph were written in a full 16 x 16 box,
  // the import would have no cropped glyph to place and would succeed without proving anything.
  ASSERT_NE(bdf.find("BBX 3 2 "), std::string::npos) << "FontForge crops to the ink";
  HeadlessRun r = fnt({"import", "ff-16.bdf", "BACK.FNT"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(read_file(dir + "/BACK.FNT") == set);
}

// A TrueType font whose em is its cell (ascender 800, descender 200 of 1000), built by fontTools.
TEST(FntCell, ATrueTypeFontWhoseEmIsItsCellKeepsEveryRow) {
  if (sh("/usr/bin/python3 -c 'import fontTools'", make_temp_dir()).status != 0)
    GTEST_SKIP() << "fontTools (python3-fonttools) is not installed";
  std::string dir = make_temp_dir();
  // The outline of "full" is a rectangle from -200 to 800, the whole em of 1000 units, so each of
  // the 16 rows is 62.5 units high and all of them are inked. A cell placed or scaled differently
  // would leave a row or column empty, and the comparison with a full record would fail.
  write_file(dir + "/make.py",
             "from fontTools.fontBuilder import FontBuilder\n"
             "from fontTools.pens.ttGlyphPen import TTGlyphPen\n"
             "fb = FontBuilder(1000, isTTF=True)\n"
             "fb.setupGlyphOrder(['.notdef', 'full'])\n"
             "fb.setupCharacterMap({0xE000: 'full'})\n"
             "p = TTGlyphPen(None)\n"
             "p.moveTo((0, -200)); p.lineTo((0, 800)); p.lineTo((1000, 800));\n"
             "p.lineTo((1000, -200)); p.closePath()\n"
             "fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph(), 'full': p.glyph()})\n"
             "fb.setupHorizontalMetrics({'.notdef': (1000, 0), 'full': (1000, 0)})\n"
             "fb.setupHorizontalHeader(ascent=800, descent=-200)\n"
             "fb.setupNameTable({'familyName': 'Em', 'styleName': 'Regular'})\n"
             "fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800,"
             " usWinDescent=200)\n"
             "fb.setupPost()\n"
             "fb.save('em.ttf')\n");
  HeadlessRun made = sh("/usr/bin/python3 make.py", dir);
  ASSERT_EQ(made.status, 0) << made.err;
  HeadlessRun r = fnt({"import", "em.ttf", "OUT.FNT"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(read_file(dir + "/OUT.FNT") == record(0x7621));
}

// --- Outputs that are no regular file ---

TEST(FntOutputKind, ADeviceOrAPipeIsRefusedAndTheOwnerIsKept) {
  // out is the entry whose inode and mode are compared, which is not always the name given to the
  // program: in the link case the argument is "to-fifo" and the entry examined is the FIFO behind
  // it.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"text to a FIFO", {"text", "doc.txt", "fifo"}, "fifo"},
      {"export to a FIFO", {"export", "SET.FNT", "fifo.hex"}, "fifo.hex"},
      {"import to a FIFO", {"import", "set.hex", "FIFO.FNT"}, "FIFO.FNT"},
      {"text through a link to a FIFO", {"text", "doc.txt", "to-fifo"}, "fifo"},
      {"export to a directory", {"export", "SET.FNT", "folder.ttf"}, "folder.ttf"},
      {"text to a device", {"text", "doc.txt", "null"}, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    write_file(dir + "/SET.FNT", Set);
    ASSERT_EQ(fnt({"export", "SET.FNT", "set.hex"}, dir).status, 0);
    write_file(dir + "/doc.txt", "abc\r\n");
    // Nothing reads from these FIFOs. Opening one for writing blocks until a reader comes, so a
    // program that opened its output before looking at its kind would hang here instead of
    // failing.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo.hex").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir + "/FIFO.FNT").c_str(), 0644), 0);
    std::filesystem::create_symlink("fifo", dir + "/to-fifo");
    std::filesystem::create_directory(dir + "/folder.ttf");
    if (std::string(c.out) == "null") {
      // Making a device node needs privileges. The case is passed over with continue, not
      // GTEST_SKIP, so that the test is still reported by the results of the other cases.
      if (geteuid() != 0) {
        std::printf("skipping the device: only the superuser makes one\n");
        continue;
      }
      // The node is made in the temporary directory with the numbers of the null device, so the
      // system's own /dev/null is not touched even if the output were replaced.
      ASSERT_EQ(mknod((dir + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    struct stat before {};
    ASSERT_EQ(lstat((dir + "/" + c.out).c_str(), &before), 0);
    std::vector<std::string> names = listing(dir);
    HeadlessRun r = fnt(c.args, dir);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(lines_in(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
    struct stat after {};
    ASSERT_EQ(lstat((dir + "/" + c.out).c_str(), &after), 0);
    // Replacing the output by renaming a new file over it would give a new inode, and st_mode
    // holds the file type as well as the permissions. Together they show that the same FIFO,
    // directory or device is still there.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(listing(dir), names);
  }
}

TEST(FntOutputKind, AReplacedOutputKeepsItsOwnerAndMode) {
  // Giving a file to another user needs the superuser, and so does writing to it afterwards with
  // mode 0640.
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser writes a file of another owner";
  std::string dir = make_temp_dir();
  write_file(dir + "/SET.FNT", Set);
  write_file(dir + "/doc.txt", "abc\r\n");
  for (const char* out : {"set.hex", "doc.out", "NEW.FNT"}) {
    SCOPED_TRACE(out);
    write_file(dir + "/" + out, "old");
    ASSERT_EQ(chown((dir + "/" + out).c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((dir + "/" + out).c_str(), 0640), 0);
  }
  // The order counts: this export replaces the "old" in set.hex with a real font, which the import
  // two lines below reads.
  ASSERT_EQ(fnt({"export", "SET.FNT", "set.hex"}, dir).status, 0);
  ASSERT_EQ(fnt({"text", "doc.txt", "doc.out"}, dir).status, 0);
  ASSERT_EQ(fnt({"import", "set.hex", "NEW.FNT"}, dir).status, 0);
  for (const char* out : {"set.hex", "doc.out", "NEW.FNT"}) {
    SCOPED_TRACE(out);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/" + out).c_str(), &st), 0);
    // This shows that the output was really written. Without it, a run that did nothing would pass
    // the checks of owner and mode.
    EXPECT_NE(read_file(dir + "/" + out), "old");
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask removes the file type from st_mode and leaves the permission bits, so the result
    // can be compared with 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// --- Floods of problems ---

TEST(FntFloods, TheFirstHundredProblemsAndACountPerKind) {
  std::string dir = make_temp_dir();
  // 100,000 records of code 0000 and 1,000 repeats of 7621.
  std::string zeros(34 * 100000, '\0');
  std::string repeats;
  for (int i = 0; i < 1000; i++) repeats += record(0x7621);
  write_file(dir + "/ZEROS.FNT", zeros);
  write_file(dir + "/REPEATS.FNT", repeats);

  // Of 100,000 records outside the user rows the first 100 are told one by one, which leaves
  // 99,900 for the closing count. The bound of 104 lines leaves a little room for the other lines
  // of the report.
  HeadlessRun info = fnt({"info", "ZEROS.FNT"}, dir);
  EXPECT_EQ(info.status, 1);
  EXPECT_LE(lines_in(info.out), 104u);
  EXPECT_NE(info.out.find("100,000 records"), std::string::npos) << info.out.substr(0, 400);
  EXPECT_NE(info.out.find("99,900 more problems: 99,900 codes outside the user rows"),
            std::string::npos)
      << info.out.substr(info.out.size() > 400 ? info.out.size() - 400 : 0);

  // The first 7621 is not a repeat, so 1,000 records hold 999 repeats. With 100 told, 899 are left
  // for the count.
  HeadlessRun rep = fnt({"info", "REPEATS.FNT"}, dir);
  EXPECT_EQ(rep.status, 1);
  EXPECT_LE(lines_in(rep.out), 104u);
  EXPECT_NE(rep.out.find("899 more problems: 899 repeated codes"), std::string::npos)
      << rep.out.substr(rep.out.size() > 400 ? rep.out.size() - 400 : 0);

  // An export that finds nothing after the flood writes nothing and fails.
  for (const char* out : {"z.ttf", "z.hex"}) {
    HeadlessRun ex = fnt({"export", "ZEROS.FNT", out}, dir);
    EXPECT_EQ(ex.status, 1);
    EXPECT_LE(lines_in(ex.err), 102u);
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + out));
  }
  HeadlessRun show = fnt({"show", "REPEATS.FNT"}, dir);
  EXPECT_LE(lines_in(show.err), 101u);

  // An import of 100,000 repeated lines.
  std::string hex;
  for (int i = 0; i < 100000; i++) hex += "E000:" + std::string(64, 'F') + "\n";
  write_file(dir + "/many.hex", hex);
  HeadlessRun in = fnt({"import", "many.hex", "MANY.FNT"}, dir);
  EXPECT_EQ(in.status, 0);
  EXPECT_LE(lines_in(in.err), 101u);
  EXPECT_NE(in.err.find("99,899 more warnings: 99,899 repeated codes"), std::string::npos)
      << in.err.substr(in.err.size() > 400 ? in.err.size() - 400 : 0);
  EXPECT_TRUE(read_file(dir + "/MANY.FNT") == record(0x7621));
}

// --- What an import may inflate ---

TEST(FntImportLimits, ACompressionBombAndAHugeFileAreRefusedWithOneLine) {
  std::string dir = make_temp_dir();
  // 100,000,000 zero bytes are well above 64 MB, which is 67,108,864, yet they pack into a small
  // file. The size of the file on disk thus gives no hint, and the limit has to act while it is
  // unpacked.
  ASSERT_EQ(sh("head -c 100000000 /dev/zero | gzip -1 > bomb.pcf.gz", dir).status, 0);
  // Files of 300 MB of nothing: what is read whole is refused by its size; what is read as it
  // goes, by its first line or FreeType's first look.
  for (const char* huge : {"huge.png", "huge.ttf", "huge.bdf", "huge.hex"})
    ASSERT_EQ(sh(std::string("truncate -s 300M ") + huge, dir).status, 0);
  struct Case {
    const char* in;
    const char* message;
  } cases[] = {
      {"bomb.pcf.gz", "unpacks to more than 64 MB"},
      {"huge.png", "it is 300 MB, more than the 256 MB"},
      {"huge.ttf", "not a font FreeType can open"},
      {"huge.bdf", "line 1 is longer than 64 KB"},
      {"huge.hex", "line 1 is longer than 64 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    write_file(dir + "/OLD.FNT", "old");
    HeadlessRun r = fnt({"import", c.in, "OLD.FNT"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_in(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir + "/OLD.FNT"), "old");
  }
  // A font packed as X keeps its fonts comes in as it is.
  if (!have_program("bdftopcf")) GTEST_SKIP() << "bdftopcf (xfonts-utils) is not installed";
  write_file(dir + "/SET.FNT", Set);
  ASSERT_EQ(fnt({"export", "SET.FNT", "set.bdf"}, dir).status, 0);
  // The -k keeps set.bdf beside its packed copy. The two inputs carry the same font, once as PCF
  // and once as BDF, so both must give back the same set.
  ASSERT_EQ(sh("bdftopcf set.bdf | gzip > set.pcf.gz && gzip -k set.bdf", dir).status, 0);
  for (const char* in : {"set.pcf.gz", "set.bdf.gz"}) {
    SCOPED_TRACE(in);
    HeadlessRun r = fnt({"import", in, "BACK.FNT"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(read_file(dir + "/BACK.FNT") == Set);
  }
}

// --- The temporaries of a run that was killed ---

TEST(FntTemporaries, AKilledRunsAreRemovedByTheNextRunOfTheSameOutput) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"text", "doc.txt", "doc.out"}, "doc.out"},
      {{"export", "SET.FNT", "set.hex"}, "set.hex"},
      {{"import", "set.bdf", "BACK.FNT"}, "BACK.FNT"},
      {{"text", "-o", "many", "doc.txt", "SET.FNT"}, "many/doc.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::string dir = make_temp_dir();
    write_file(dir + "/SET.FNT", Set);
    ASSERT_EQ(fnt({"export", "SET.FNT", "set.bdf"}, dir).status, 0);
    write_file(dir + "/doc.txt", "abc\r\n");
    // The directory is made for every case, though just the last one uses it, because that case's
    // leftovers are written into it before the program runs.
    std::filesystem::create_directory(dir + "/many");
    std::string out = c.out;
    // A leftover is the output's full name, then ".tmp", then exactly six characters.
    for (const std::string& t : {out + ".tmpAb12Cd", out + ".tmpZZZZZZ"})
      write_file(dir + "/" + t, std::string(1000, 'x'));
    // Not its temporaries: another output's, and names that only look alike.
    std::vector<std::string> kept = {"other.out.tmpAb12Cd", out + ".tmp", out + ".tmpAb12Cde"};
    for (const std::string& t : kept) write_file(dir + "/" + t, "keep");
    HeadlessRun r = fnt(c.args, dir);
    // Status 2 would mean a run that was refused, which would say nothing about the cleaning, so
    // the test stops there.
    ASSERT_LE(r.status, 1) << r.err;  // the records of SET.FNT are no Shift-JIS text
    for (const std::string& t : {out + ".tmpAb12Cd", out + ".tmpZZZZZZ"})
      EXPECT_FALSE(std::filesystem::exists(dir + "/" + t)) << t;
    for (const std::string& t : kept) EXPECT_EQ(read_file(dir + "/" + t), "keep") << t;
  }
}

// --- Words ---

TEST(FntWords, SayWhatIsThere) {
  std::string glyph = bdf_glyph(0xE000, 16, 16, 0, -2, "FFFF");
  std::string lf = bdf_font("FONT_ASCENT 14\nFONT_DESCENT 2\n", "16 16 0 -2", glyph);
  std::string cr = lf;
  // Every line end becomes a lone CR, so the file holds no LF at all. A reader that splits at LF
  // alone would see it as one long line.
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  // A file is read 64 KB at a time: a long COMMENT line crosses the seam, and the CR LF after
  // it falls on both sides of it.
  std::string at_seam;
  {
    std::string crlf;
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    // The padding goes in after the first line, since a BDF file must begin with STARTFONT. That
    // line is 15 bytes with its CR LF, and "COMMENT " is 8, so 65535 - 15 - 8 = 65512 letters
    // follow. The CR is then byte 65535, the last of the first 64 KB, and the LF is the first byte
    // of the next piece. The comment itself is 65,520 characters long, just under the limit for a
    // line.
    size_t first = crlf.find("\r\n") + 2;
    std::string comment = "COMMENT ";
    comment += std::string(65535 - first - comment.size(), 'x');
    at_seam = crlf.substr(0, first) + comment + "\r\n" + crlf.substr(first);
  }
  std::string nul = lf;
  // The explicit length is needed because a string built from the literal alone would end at the
  // NUL. The literal is in two parts because "\07" would otherwise be read as one octal escape. A
  // reader that stops at the NUL would quietly take the code as 5.
  nul.replace(nul.find("ENCODING 57344"), 14,
              std::string("ENCODING 5\0"
                          "7344",
                          14));
  std::string rows;
  for (int i = 0; i < 16; i++) rows += "FFFF\n";
  // The second glyph is written out by hand because bdf_glyph always writes an ENCODING line. The
  // first glyph is good, so the import succeeds and leaves out just the other.
  std::string no_encoding =
      bdf_font("FONT_ASCENT 14\nFONT_DESCENT 2\n", "16 16 0 -2",
               glyph + "STARTCHAR x\nBBX 16 16 0 -2\nBITMAP\n" + rows + "ENDCHAR\n", 2);
  std::string one_outside = bdf_font("FONT_ASCENT 14\nFONT_DESCENT 2\n", "16 16 0 -2",
                                     glyph + bdf_glyph(65, 16, 16, 0, -2, "FFFF"), 2);
  struct Case {
    const char* what;
    std::string bdf;
    int status;
    const char* message;  // "" for no word at all
  } cases[] = {
      {"LF line ends", lf, 0, ""},
      {"CR line ends", cr, 0, ""},
      {"CR LF line ends",
       [&] {
         std::string s;
         for (char ch : lf) s += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
         return s;
       }(),
       0, ""},
      {"CR LF across the seam of two pieces read", at_seam, 0, ""},
      {"a NUL inside ENCODING", nul, 1, "NUL"},
      {"a glyph without ENCODING", no_encoding, 0, "1 glyph has no ENCODING; left out"},
      {"one glyph outside", one_outside, 0, "1 glyph outside the user codes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    write_file(dir + "/in.bdf", c.bdf);
    HeadlessRun r = fnt({"import", "in.bdf", "OUT.FNT"}, dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!*c.message) {
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(read_file(dir + "/OUT.FNT") == record(0x7621));
    } else {
      EXPECT_EQ(lines_in(r.err), 1u) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      // The check works both ways: the words must be there in the case that expects them and
      // absent from the others. A glyph without ENCODING must not be told as one outside the user
      // codes.
      EXPECT_EQ(r.err.find("outside the user codes") != std::string::npos,
                std::string(c.message).find("outside") != std::string::npos)
          << r.err;
    }
  }
}

}  // namespace
