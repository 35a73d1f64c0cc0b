// SPDX-License-Identifier: MIT
// 参照 and 呼出: picking a character, paging, and its pattern in the reference or edit grid.
#include <gtest/gtest.h>

#include "platform/cg.h"
#include "tests/support/code_table_steps.h"

// The pattern the machine's character generator holds for a code, as the grid must show it:
// a half-width pattern in the left eight columns.
static std::vector<int> rom_dots(int code) {
  static bool built = false;
  if (!built) {
    std::string err;
    EXPECT_EQ(0, cg_rom_from_fonts(&err)) << err;
    built = true;
  }
  uint8_t buffer[34] = {};
  cg_read_pattern(uint16_t(code), buffer);
  std::string pattern(32, '\0');
  bool half = code >= 0x2921 && code <= 0x2B7E;
  for (int r = 0; r < 16; r++) {
    pattern[2 * r] = char(half ? buffer[2 + r] : buffer[2 + 2 * r]);
    pattern[2 * r + 1] = char(half ? 0 : buffer[3 + 2 * r]);
  }
  return dots_of(pattern);
}

static int count(const std::vector<int>& dots) {
  int n = 0;
  for (int d : dots) n += d == 1;
  return n;
}

TEST(Reference, FetchesAnyCharacterWideningHalfWidthOnes) {
  const int codes[] = {0x2A41, 0x2B7E, 0x2C21, 0x2D21, 0x2941, 0x2330};
  for (int code : codes) {
    HeadlessRun run = run_headless(bar(BAR_REFERENCE) + page_to(code >> 8) + pick(code) + bar(6) +
                                   "screenshot s.png\nstate s.txt\n");
    ASSERT_EQ(0, run.status) << run.err;
    std::vector<uint32_t> png = read_png(run.path("s.png"));
    std::vector<int> expected = rom_dots(code);
    EXPECT_EQ(expected, grid_on_screen(png, 32)) << std::hex << code;
    EXPECT_EQ(std::vector<int>(256, 0), grid_on_screen(png, 352)) << std::hex << code;
    // The sub-menu has closed onto the main screen.
    EXPECT_NE(std::string::npos, run.file("s.txt").find("pages: visual 0 active 0"));
    EXPECT_EQ(0, beeps(run));
    if (code >= 0x2921 && code <= 0x2B7E) {
      for (int r = 0; r < 16; r++)
        for (int c = 8; c < 16; c++) EXPECT_EQ(0, expected[16 * r + c]);
    }
  }
  // The patterns above are not all blank, so the comparisons mean something.
  EXPECT_GT(count(rom_dots(0x2A41)), 0);
  EXPECT_GT(count(rom_dots(0x2B7E)), 0);
  EXPECT_GT(count(rom_dots(0x2D21)), 0);
}

// A font ROM dump (8 x 8 glyphs, 8 x 16 glyphs, then 96 slots of 32 bytes a row from row 0x21,
// each slot its left half then its right half) that is blank but for two codes at the edge
// of the half-width rows: left halves 0xF0 and right halves 0x0F in every dot row.
static std::string edge_font_rom() {
  std::string rom(0x46800, '\0');
  for (int code : {0x2B7E, 0x2C21}) {
    size_t slot = 0x1800 + size_t(((code >> 8) - 0x21) * 96 + ((code & 0xFF) - 0x20)) * 32;
    for (int r = 0; r < 16; r++) {
      rom[slot + r] = char(0xF0);
      rom[slot + 16 + r] = 0x0F;
    }
  }
  return rom;
}

TEST(Reference, WideningStopsAtTheLastHalfWidthCode) {
  std::string dir = make_temp_dir();
  write_file(dir + "/edge.rom", edge_font_rom());
  const struct {
    int code;
    const char* row;  // one dot row of the grid
  } cases[] = {
      {0x2B7E, "1111000000000000"},  // the left half alone, in the left eight columns
      {0x2C21, "1111000000001111"},  // as it is
  };
  for (const auto& c : cases) {
    HeadlessRun run = run_headless(
        bar(BAR_REFERENCE) + page_to(c.code >> 8) + pick(c.code) + bar(6) + "screenshot s.png\n",
        {"--font-rom", "edge.rom"}, dir);
    ASSERT_EQ(0, run.status) << run.err;
    std::vector<int> dots = grid_on_screen(read_png(run.path("s.png")), 32);
    for (int r = 0; r < 16; r++) {
      std::string row;
      for (int k = 0; k < 16; k++) row += char('0' + dots[16 * r + k]);
      EXPECT_EQ(c.row, row) << std::hex << c.code << " row " << std::dec << r;
    }
  }
}

TEST(Reference, ExecuteWithoutAPickBeepsAndStaysOpen) {
  const struct { int opening, run_slot; } menus[] = {{BAR_REFERENCE, 6}, {BAR_RECALL, 7}};
  for (const auto& m : menus) {
    HeadlessRun run = run_headless(bar(m.opening) + bar(m.run_slot) + "text t.txt\nstate s.txt\n" +
                                   place(0) + place(95) + bar(m.run_slot) + "text u.txt\n");
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(2, beeps(run));
    TextScreen t(run.file("t.txt"));
    EXPECT_EQ("実行", t.at(8 * m.run_slot + 2, 4, 4));  // still the sub-menu's bar
    EXPECT_EQ(std::string(20, ' '), t.at(30, 22, 20));  // no busy message
    EXPECT_NE(std::string::npos, run.file("s.txt").find("pages: visual 1 active 1"));
    TextScreen u(run.file("u.txt"));
    EXPECT_EQ(blank4(), u.at(2, 6, 4));  // the places without a character show nothing
  }
}

TEST(Reference, PickIsKeptAcrossPagingAndEmptyPlaces) {
  HeadlessRun run = run_headless(bar(BAR_REFERENCE) + pick(0x2122) + bar(5) + bar(5) + place(0) +
                                 "text t.txt\n" + bar(6) + "screenshot s.png\n");
  ASSERT_EQ(0, run.status) << run.err;
  TextScreen t(run.file("t.txt"));
  EXPECT_EQ("23", t.at(4, 9, 2));
  EXPECT_EQ(shown(0x2122), t.at(3, 4, 2));
  EXPECT_EQ("2122", t.at(2, 6, 4));
  EXPECT_EQ(rom_dots(0x2122), grid_on_screen(read_png(run.path("s.png")), 32));
}

TEST(Reference, RightButtonCancelsWithoutFetching) {
  const char* const where[] = {"move 200 200\n", "move 500 72\n", "move 600 380\n"};
  for (const char* w : where) {
    HeadlessRun run = run_headless(bar(BAR_REFERENCE) + pick(0x2223) + w + right_click() +
                                   "screenshot s.png\nstate s.txt\ntext t.txt\n");
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(std::vector<int>(256, 0), grid_on_screen(read_png(run.path("s.png")), 32)) << w;
    EXPECT_NE(std::string::npos, run.file("s.txt").find("pages: visual 0 active 0")) << w;
    EXPECT_EQ("参照", TextScreen(run.file("t.txt")).at(34, 4, 4)) << w;
  }
}

TEST(Reference, GridIsDrawnOnTheMainPageOnly) {
  // The code table looks the same before and after a fetch drew the grid.
  HeadlessRun run = run_headless(bar(BAR_REFERENCE) + "screenshot before.png\n" + pick(0x2223) +
                                 bar(6) + bar(BAR_REFERENCE) + "screenshot after.png\n");
  ASSERT_EQ(0, run.status) << run.err;
  std::vector<uint32_t> before = read_png(run.path("before.png"));
  ASSERT_EQ(640u * 400u, before.size());
  EXPECT_TRUE(before == read_png(run.path("after.png")));
}

// A user-row state file whose code 0x7721 holds a frame and 0x7622 a single dot.
static std::string user_rows() {
  std::string s;
  for (int i = 0; i < 188; i++) {
    int code = (i < 94 ? 0x7621 + i : 0x7721 + i - 94);
    std::string pattern(32, '\0');
    if (code == 0x7721) {
      pattern[0] = pattern[1] = pattern[30] = pattern[31] = char(0xFF);
      for (int r = 1; r < 15; r++) {
        pattern[2 * r] = char(0x80);
        pattern[2 * r + 1] = 0x01;
      }
    }
    if (code == 0x7622) pattern[9] = 0x10;
    s += char(code >> 8);
    s += char(code & 0xFF);
    s += pattern;
  }
  return s;
}

TEST(Recall, LoadsAUserCharacterIntoTheEditGrid) {
  std::string dir = make_temp_dir();
  std::string rows = user_rows();
  write_file(dir + "/user.cg", rows);
  // 呼出 opens on row 0x76; 後頁 goes to 0x77.
  HeadlessRun run = run_headless(bar(BAR_RECALL) + "text t.txt\n" + bar(6) + pick(0x7721) + bar(7) +
                                     "screenshot s.png\ncg c.cg\n" + bar(9) + bar(9),
                                 {"--cg-state", "user.cg"}, dir);
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("76", TextScreen(run.file("t.txt")).at(4, 9, 2));
  std::vector<uint32_t> png = read_png(run.path("s.png"));
  EXPECT_EQ(dots_of(cg_pattern(rows, 0x7721)), grid_on_screen(png, 352));
  EXPECT_EQ(std::vector<int>(256, 0), grid_on_screen(png, 32));
  EXPECT_EQ(rows, run.file("c.cg"));  // the character generator is not changed
  EXPECT_EQ(0, beeps(run));
  EXPECT_NE(std::string::npos, run.out.find("exit 0"));  // FILE, 終了: nothing to save
}

TEST(Recall, ReplacesWhatTheEditGridHeld) {
  std::string dir = make_temp_dir();
  std::string rows = user_rows();
  write_file(dir + "/user.cg", rows);
  HeadlessRun run = run_headless(paint(0, 0) + paint(15, 15) + paint(4, 7) + bar(BAR_RECALL) +
                                     pick(0x7622) + bar(7) + "screenshot s.png\n",
                                 {"--cg-state", "user.cg"}, dir);
  ASSERT_EQ(0, run.status) << run.err;
  std::vector<int> expected(256, 0);
  expected[16 * 4 + 11] = 1;  // pattern byte 9 is the right byte of row 4; 0x10 is column 11
  EXPECT_EQ(expected, grid_on_screen(read_png(run.path("s.png")), 352));
}
