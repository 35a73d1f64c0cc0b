// SPDX-License-Identifier: MIT
// Start-up as a user sees it: the reference picture, the text rows, the file name, no mouse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/screen.h"
#include "tests/editor_session.h"
#include "tests/support/headless.h"

namespace {

// The script most of these tests run. It clicks nothing, so its four outputs show the screen as
// start-up left it: the picture, the text rows, the attribute bytes and the machine state. Each
// test reads them back by these names through the HeadlessRun.
const std::string kOutputs = "screenshot s.png\ntext t.txt\nattrs a.txt\nstate st.txt\n";

// A row past the last line gives an empty string, so a check against "" holds for a blank row and
// for one absent from the output.
std::string row_of(const std::string& text, int row) {
  auto lines = split_lines(text);
  return row < int(lines.size()) ? lines[row] : std::string();
}

// The attribute bytes of text row `row`, columns first to last, as "E1 E1 ...".
std::string attrs_of(const std::string& attrs, int row, int first, int last) {
  // Each column takes three characters, two hex digits and a space, and the last column's space is
  // left out. Columns 19 to 40 start at offset 57 and take 3 * 21 + 2 = 65 characters. The row
  // must reach the first column, or substr throws.
  std::string line = row_of(attrs, row);
  return line.substr(3 * first, 3 * (last - first) + 2);
}

// Puts spaces between the copies but none at the end, which is the form attrs_of returns.
std::string repeat(const std::string& a, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += (i ? " " : "") + a;
  return s;
}

TEST(Startup, ScreenIsTheReferencePicture) {
  HeadlessRun run = run_headless(kOutputs);
  ASSERT_EQ(run.status, 0) << run.err;
  int w = 0, h = 0;
  auto got = read_png(run.path("s.png"), &w, &h);
  auto want = read_png(std::string(MIKERON_FIXTURES) + "/startup.png");
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 400);
  // The loop below indexes both pictures with one index, so unequal sizes must stop the test here.
  ASSERT_EQ(want.size(), got.size()) << "fixture startup.png missing or of another size";
  int differ = 0, first = -1;
  // The counter goes up only for a pixel that differs, so first keeps the earliest one. Pixels run
  // row by row, 640 to a row: index 1000 is (360, 1).
  for (size_t i = 0; i < got.size(); i++)
    if (got[i] != want[i] && differ++ == 0) first = int(i);
  EXPECT_EQ(differ, 0) << "first differing pixel at (" << first % 640 << ", " << first / 640 << ")";
}

// A few pixels of the layout that the fixture must hold, so that a wrong fixture is caught too.
TEST(Startup, LayoutPixels) {
  HeadlessRun run = run_headless(kOutputs);
  auto px = read_png(run.path("s.png"));
  ASSERT_EQ(px.size(), 640u * 400);
  // The colour is a palette number, turned into RGB at the comparison. Buttons repeat every 64
  // pixels: button 0's far corner at x = 56 puts button 9's at 64 * 9 + 56 = 632.
  struct {
    int x, y, colour;
    const char* what;
  } cases[] = {
      {32, 200, 10, "reference grid, left edge"},
      {100, 112, 10, "reference grid, top edge"},
      {288, 200, 2, "reference grid, right edge"},
      {352, 200, 2, "edit grid, left edge"},
      {608, 200, 10, "edit grid, right edge"},
      {400, 112, 10, "edit grid, top edge"},
      {100, 368, 10, "bottom edge"},
      {320, 368, 12, "line between the grids"},
      {32, 384, 12, "frame, bottom"},
      {608, 376, 12, "frame, right"},
      {368, 200, 2, "edit grid, inner line"},
      {360, 120, 0, "edit cell (0, 0)"},
      {340, 350, 0, "edit preview"},
      {8, 56, 6, "button 0 frame"},
      {56, 88, 6, "button 0 frame, far corner"},
      {62, 72, 0, "gap after button 0"},
      {632, 88, 6, "button 9 frame, far corner"},
  };
  for (auto& c : cases) EXPECT_EQ(pixel(px, c.x, c.y), palette_rgb(c.colour)) << c.what;
  auto state = split_lines(run.file("st.txt"));
  // The expected palette line is built from EditorPalette itself, as six hex digits an entry, so a
  // change to the palette needs no change here.
  std::string palette = "palette:";
  char hex[8];
  for (uint32_t c : EditorPalette) {
    std::snprintf(hex, sizeof hex, "%06x", c);
    palette += std::string(" ") + hex;
  }
  // The whole list is compared, so an added, lost or reordered state line fails too.
  EXPECT_EQ(state,
            (std::vector<std::string>{"pointer: 320 200 shown", "range: 0 0 639 399",
                                      "pages: visual 0 active 0", "graphics: on", "text: on",
                                      "cursor: off", "fkey-line: off", palette, "beeps: 0"}));
}

TEST(Startup, TextRowsAndAttributes) {
  HeadlessRun run = run_headless(kOutputs);
  std::string text = run.file("t.txt"), attrs = run.file("a.txt");
  EXPECT_EQ(row_of(text, 1), std::string(19, ' ') + "外字フォントエディター『ミケロン』  Ver 2.0");
  EXPECT_EQ(row_of(text, 4),
            "  反転    合成    移動    消去    参照    呼出    登録    抹消    編集    FILE");
  EXPECT_EQ(row_of(text, 23), std::string(16, ' ') + " 参  照 " + std::string(32, ' ') + " 編  集");
  EXPECT_EQ(row_of(text, 24), "Font file:NONAME");
  // Attributes count half-width columns, and a full-width character fills two. The title's first
  // 11 characters take columns 19 to 40, the 6 of the bracketed name 41 to 52, and after two
  // blanks the version takes 55 to 61.
  EXPECT_EQ(attrs_of(attrs, 1, 19, 40), repeat("a1", 22));
  EXPECT_EQ(attrs_of(attrs, 1, 41, 52), repeat("c1", 12));
  EXPECT_EQ(attrs_of(attrs, 1, 55, 61), repeat("e1", 7));
  for (int p = 0; p < 10; p++)
    EXPECT_EQ(attrs_of(attrs, 4, 8 * p + 2, 8 * p + 5), repeat("81", 4)) << "label " << p;
  EXPECT_EQ(attrs_of(attrs, 23, 16, 23), repeat("c5", 8));
  // This label's coloured field runs to column 63, one blank beyond its last character. The text
  // row has no such trailing blank, so only the attributes show it.
  EXPECT_EQ(attrs_of(attrs, 23, 56, 63), repeat("c5", 8));
  EXPECT_EQ(attrs_of(attrs, 24, 0, 9), repeat("21", 10));
  EXPECT_EQ(attrs_of(attrs, 24, 10, 15), repeat("a1", 6));
  for (int row : {0, 2, 3, 5, 22}) EXPECT_EQ(row_of(text, row), "") << "row " << row;
}

// Every attribute byte of the start-up text plane, blanks included: the cleared plane is white,
// and the file-name line's blanks take the green of the labels written just before them.
TEST(Startup, EveryAttributeByte) {
  HeadlessRun run = run_headless(kOutputs);
  // One letter stands for each cell's attribute, starting as the cleared plane. The version number
  // at columns 55 to 61 needs no run below, because its attribute is the same e1.
  std::vector<std::string> want(25, std::string(80, 'w'));
  struct {
    int row, first, last;
    char a;
  } runs[] = {
      {1, 19, 40, 'c'}, {1, 41, 52, 'y'},  {23, 16, 23, 'r'}, {23, 56, 63, 'r'},
      {24, 0, 9, 'b'},  {24, 10, 15, 'c'}, {24, 16, 79, 'g'},
  };
  for (auto& r : runs)
    for (int c = r.first; c <= r.last; c++) want[r.row][c] = r.a;
  for (int p = 0; p < 10; p++)
    for (int c = 8 * p + 2; c <= 8 * p + 5; c++) want[4][c] = 'g';
  auto hex = [](char a) {
    switch (a) {
      case 'c':
        return "a1";
      case 'y':
        return "c1";
      case 'r':
        return "c5";
      case 'b':
        return "21";
      case 'g':
        return "81";
      default:
        return "e1";
    }
  };
  auto lines = split_lines(run.file("a.txt"));
  ASSERT_EQ(lines.size(), 25u);
  for (int row = 0; row < 25; row++) {
    std::string line;
    for (int c = 0; c < 80; c++) line += std::string(c ? " " : "") + hex(want[row][c]);
    EXPECT_EQ(lines[row], line) << "row " << row;
  }
}

// Page 1 is drawn once at start-up: the code table's lines, its first and last cell filled,
// and the menu-bar frames.
TEST(Startup, TheSecondPageHoldsTheCodeTable) {
  // Button 4 brings the table page into view. The pointer is then moved to a place lower than
  // every pixel checked below.
  HeadlessRun run = run_headless(click_button(4) + "move 620 390\nscreenshot s.png\n");
  auto px = read_png(run.path("s.png"));
  ASSERT_EQ(px.size(), 640u * 400);
  // Rows 8, 12 and 20 and the columns x = 72 + 32k carry no text, so the lines show there.
  for (int k = 0; k <= 16; k++) {
    // Sixteen cells of 32 pixels need 17 lines, from x = 72 to x = 584. The bottom line at y = 328
    // lies six cells below the top one at 136.
    EXPECT_EQ(pixel(px, 72 + 32 * k, 196), palette_rgb(2)) << "vertical line " << k;
    EXPECT_EQ(pixel(px, 72 + 32 * k, 328), palette_rgb(2)) << "bottom line at " << k;
  }
  // The pixels just outside the left, right and bottom edges must stay background, so a line drawn
  // one pixel too far is caught.
  EXPECT_EQ(pixel(px, 71, 136), palette_rgb(0));
  EXPECT_EQ(pixel(px, 585, 136), palette_rgb(0));
  EXPECT_EQ(pixel(px, 584, 136), palette_rgb(2));
  EXPECT_EQ(pixel(px, 72, 329), palette_rgb(0));
  EXPECT_EQ(pixel(px, 300, 136), palette_rgb(2));
  EXPECT_EQ(pixel(px, 300, 196), palette_rgb(0)) << "inside a cell";
  // The fill lies strictly between the lines: x = 73 to 103 in the first cell and 553 to 583 in
  // the last. The two checks after this loop see that the neighbouring lines at 104 and 552 were
  // not painted over.
  for (auto [x, y] : {std::pair{73, 137}, {103, 137}, {80, 140}, {553, 327}, {583, 327}})
    EXPECT_EQ(pixel(px, x, y), palette_rgb(4)) << "filled cell at " << x << ", " << y;
  EXPECT_EQ(pixel(px, 104, 140), palette_rgb(2));
  EXPECT_EQ(pixel(px, 552, 327), palette_rgb(2));
  EXPECT_EQ(pixel(px, 8, 56), palette_rgb(6));
  EXPECT_EQ(pixel(px, 632, 88), palette_rgb(6));
  // Nothing of the main screen's grids is on this page.
  EXPECT_EQ(pixel(px, 32, 360), palette_rgb(0));
  EXPECT_EQ(pixel(px, 608, 376), palette_rgb(0));
}

// The limit is tested from both sides: 61 characters are accepted, 62 are not. A refused name
// still starts the editor with status 0, and of two names the first is used.
TEST(Startup, FileNameLine) {
  struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"MYSET"}, "Font file:MYSET"},  // no such file: shown all the same
      {{"A:\\FONTS\\MYSET"}, "Font file:A:\\FONTS\\MYSET"},
      {{std::string(61, 'N')}, "Font file:" + std::string(61, 'N')},
      {{std::string(62, 'N')}, "Font file:NONAME"},  // no room for ".FNT": refused whole
      {{"FIRST", "SECOND"}, "Font file:FIRST"},
  };
  for (auto& c : cases) {
    HeadlessRun run = run_headless(kOutputs, c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(row_of(run.file("t.txt"), 24), c.line);
  }
}

TEST(Startup, NoMouseWritesTheMessageAndEndsWithOne) {
  HeadlessRun run = run_headless(kOutputs, {"--no-mouse"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("exit 1"), std::string::npos) << run.out;
  std::string text = run.file("t.txt"), attrs = run.file("a.txt");
  EXPECT_EQ(row_of(text, 0), "マウスが使えません。");
  // The message is ten full-width characters, hence 20 columns.
  EXPECT_EQ(attrs_of(attrs, 0, 0, 19), repeat("41", 20));
  for (int row = 1; row < 25; row++) EXPECT_EQ(row_of(text, row), "") << "row " << row;
  std::string state = run.file("st.txt");
  EXPECT_NE(state.find("cursor: off"), std::string::npos);
  EXPECT_NE(state.find("fkey-line: off"), std::string::npos);
}

// The font file is in the character generator before the mouse is looked for.
TEST(Startup, NoMouseAfterTheFontFileIsLoaded) {
  std::string dir = make_temp_dir();
  Pattern p = sample_pattern();
  // A record is the two code bytes and 32 pattern bytes. 0x7621 is the first code of the user
  // rows, so the first 34 bytes of the dump are its record, and alone they make a font file.
  std::string rec = cg_state_with({{0x7621, p}}).substr(0, 34);
  write_file(dir + "/MYSET.FNT", rec);
  HeadlessRun run = run_headless("cg out.cg\ntext t.txt\n", {"--no-mouse", "MYSET"}, dir);
  EXPECT_EQ(run.status, 1);
  std::string cg = run.file("out.cg");
  // The dump holds 188 records of 34 bytes, two rows of 94 codes. The record from the file must be
  // at its front although the run ended with status 1.
  ASSERT_EQ(cg.size(), 6392u);
  EXPECT_EQ(cg.substr(0, 34), rec);
  EXPECT_EQ(row_of(run.file("t.txt"), 0), "マウスが使えません。") << "the load moved the text";
}

}  // namespace
