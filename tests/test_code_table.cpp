// SPDX-License-Identifier: MIT
// The code table: its layout, the paging through rows, the fill of half-width rows and picks.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/code_table_steps.h"

static std::string hex2(int v) {
  char s[8];
  std::snprintf(s, sizeof s, "%02X", v);
  return s;
}

// True when every pixel of text cell (col, row) shows the background colour.
static bool cell_is_blank(const std::vector<uint32_t>& png, int col, int row) {
  for (int y = 16 * row; y < 16 * row + 16; y++)
    for (int x = 8 * col; x < 8 * col + 8; x++)
      if (png[640 * y + x] != screen_rgb(0x040000)) return false;
  return true;
}

static std::string hex4(int v) {
  char s[8];
  std::snprintf(s, sizeof s, "%04X", v);
  return s;
}

TEST(CodeTable, OpensWithHeadingsRowAndEveryCharacter) {
  HeadlessRun run = run_headless(bar(BAR_REFERENCE) + "text t.txt\nattrs a.txt\nstate s.txt\n");
  ASSERT_EQ(0, run.status) << run.err;
  TextScreen t(run.file("t.txt"));
  EXPECT_EQ("外字フォントエディター", t.at(19, 1, 22));
  const char* const columns[16] = {"０", "１", "２", "３", "４", "５", "６", "７",
                                   "８", "９", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ"};
  for (int j = 0; j < 16; j++) EXPECT_EQ(columns[j], t.at(10 + 4 * j, 7, 2)) << j;
  const char* const rows[6] = {"２", "３", "４", "５", "６", "７"};
  for (int i = 0; i < 6; i++) EXPECT_EQ(rows[i], t.at(6, 9 + 2 * i, 2)) << i;
  EXPECT_EQ("21", t.at(4, 9, 2));
  for (int n = 1; n <= 94; n++) {
    EXPECT_EQ(shown(0x2120 + n), t.at(10 + 4 * (n % 16), 9 + 2 * (n / 16), 2)) << n;
  }
  EXPECT_EQ(blank4(), t.at(10, 9, 4));  // places 0 and 95 stay empty
  EXPECT_EQ(blank4(), t.at(70, 19, 4));
  EXPECT_EQ("前頁", t.at(26, 4, 4));
  EXPECT_EQ("戻る", t.at(34, 4, 4));
  EXPECT_EQ("後頁", t.at(42, 4, 4));
  EXPECT_EQ("実行", t.at(50, 4, 4));
  std::vector<std::string> attrs = split_lines(run.file("a.txt"));
  ASSERT_EQ(25u, attrs.size());
  EXPECT_EQ("81", attrs[4].substr(3 * 26, 2));  // labels green
  EXPECT_EQ("e1", attrs[9].substr(3 * 14, 2));  // characters white
  EXPECT_NE(std::string::npos, run.file("s.txt").find("pages: visual 1 active 1"));
}

// Pages with 前頁 and 後頁 and reads the row shown after each step.
struct PageStep {
  int slot;  // the paging button pressed
  int row;   // the row shown afterwards
};

static void check_paging(int opening, const std::vector<PageStep>& steps,
                         const std::vector<std::string>& args) {
  std::string script = bar(opening);
  for (size_t k = 0; k < steps.size(); k++) {
    script += bar(steps[k].slot) + "text t" + std::to_string(k) + ".txt\n";
  }
  HeadlessRun run = run_headless(script, args);
  ASSERT_EQ(0, run.status) << run.err;
  for (size_t k = 0; k < steps.size(); k++) {
    TextScreen t(run.file("t" + std::to_string(k) + ".txt"));
    int row = steps[k].row;
    EXPECT_EQ(hex2(row), t.at(4, 9, 2)) << "step " << k;
    if (row < 0x29 || row > 0x2B) {
      EXPECT_EQ(shown(row * 256 + 0x21), t.at(14, 9, 2)) << "step " << k;
      EXPECT_EQ(shown(row * 256 + 0x7E), t.at(66, 19, 2)) << "step " << k;
    }
  }
}

TEST(CodeTable, PagesThroughTheRowsInOrder) {
  enum { PREV = 3, NEXT = 5 };  // in 参照
  std::vector<PageStep> steps = {{PREV, 0x77}, {NEXT, 0x21}};
  for (int r = 0x22; r <= 0x27; r++) steps.push_back({NEXT, r});
  steps.push_back({NEXT, 0x29});
  steps.push_back({PREV, 0x27});
  for (int r = 0x29; r <= 0x2D; r++) steps.push_back({NEXT, r});
  steps.push_back({NEXT, 0x30});
  steps.push_back({PREV, 0x2D});
  check_paging(BAR_REFERENCE, steps, {});
}

TEST(CodeTable, ExtensionRowsComeBeforeTheUserRows) {
  enum { PREV = 4, NEXT = 6 };  // in 呼出, which opens on row 0x76
  check_paging(BAR_RECALL,
               {{PREV, 0x7C},
                {PREV, 0x7B},
                {PREV, 0x7A},
                {PREV, 0x79},
                {PREV, 0x73},
                {NEXT, 0x79},
                {NEXT, 0x7A},
                {NEXT, 0x7B},
                {NEXT, 0x7C},
                {NEXT, 0x76},
                {NEXT, 0x77},
                {NEXT, 0x21}},
               {});
  check_paging(BAR_RECALL, {{PREV, 0x73}, {NEXT, 0x76}, {PREV, 0x73}, {PREV, 0x72}},
               {"--no-ext-rows"});
}

// The text line of table row i of a half-width row as the text output shows it.
static std::string half_width_line(int row, int i) {
  std::vector<std::string> cells(80, " ");
  if (i == 0) {
    cells[4] = hex2(row).substr(0, 1);
    cells[5] = hex2(row).substr(1, 1);
  }
  cells[6] = std::string("２３４５６７").substr(3 * i, 3);
  cells[7] = "";
  for (int j = 0; j < 16; j++) {
    int n = 16 * i + j;
    if (n >= 1 && n <= 94) cells[10 + 4 * j] = shown(row * 256 + 0x20 + n);
  }
  std::string s;
  for (const std::string& c : cells) s += c;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(CodeTable, HalfWidthRowsLeaveNoHalvesOfTheRowBefore) {
  // 0x27 to 0x29 and 0x2C back to 0x2B: each time a full-width row stood there before.
  std::string script = bar(BAR_REFERENCE);
  for (int k = 0; k < 7; k++) script += bar(5);
  script += "text r29.txt\nscreenshot r29.png\n" + bar(5) + "text r2a.txt\n" + bar(5) + bar(5) +
            bar(3) + "text r2b.txt\n";
  HeadlessRun run = run_headless(script);
  ASSERT_EQ(0, run.status) << run.err;
  const struct {
    const char* file;
    int row;
  } cases[] = {{"r29.txt", 0x29}, {"r2a.txt", 0x2A}, {"r2b.txt", 0x2B}};
  for (const auto& c : cases) {
    std::vector<std::string> lines = split_lines(run.file(c.file));
    ASSERT_GE(lines.size(), 20u) << c.file;
    for (int i = 0; i < 6; i++) EXPECT_EQ(half_width_line(c.row, i), lines[9 + 2 * i]) << c.file;
  }
  // The text output writes a lone right half as a blank; the screen would show half a glyph.
  std::vector<uint32_t> png = read_png(run.path("r29.png"));
  ASSERT_EQ(640u * 400u, png.size());
  for (int n = 1; n <= 94; n++) {
    EXPECT_TRUE(cell_is_blank(png, 11 + 4 * (n % 16), 9 + 2 * (n / 16))) << "place " << n;
  }
}

// A pick shows its character in pick field 0 (column 3, row 4) and its code below (column 2,
// row 6); what the field shows after each step is listed.
TEST(CodeTable, PickHitEdges) {
  const struct {
    const char* steps;
    int code;  // code in pick field 0 afterwards
  } cases[] = {
      {"click 583 200\n", 0x764F},  // right edge inside: column 15
      {"click 100 327\n", 0x7670},  // bottom edge inside: table row 5
      {"click 584 200\n", 0x7670},  // outside on the right
      {"click 100 328\n", 0x7670},  // outside below
      {"click 583 327\n", 0x7670},  // place 95: no character
      {"click 72 136\n", 0x7670},   // place 0: no character
      {"click 71 200\n", 0x7670},   // outside on the left
      {"click 100 135\n", 0x7670},  // outside above (the bar is higher)
      {"click 72 137\nclick 72 168\n",
       0x7630},  // a grid line belongs to the cell right of and below it
      {"move 600 200\npress left\nmove 560 200\nrelease left\n", 0x764F},  // carried in
      {"move 200 200\npress left\nmove 600 200\nrelease left\n", 0x764F},  // carried out
      {"move 120 152\npress left\nmove 152 152\nrelease left\n", 0x7622},  // place at release
  };
  std::string script = paint(0, 0) + bar(BAR_REGISTER);
  for (size_t k = 0; k < std::size(cases); k++) {
    script += std::string(cases[k].steps) + "text t" + std::to_string(k) + ".txt\n";
  }
  script += bar(4) + "cg c.cg\n";  // 実行 registers the code still chosen
  HeadlessRun run = run_headless(script);
  ASSERT_EQ(0, run.status) << run.err;
  for (size_t k = 0; k < std::size(cases); k++) {
    TextScreen t(run.file("t" + std::to_string(k) + ".txt"));
    EXPECT_EQ(shown(cases[k].code), t.at(3, 4, 2)) << cases[k].steps;
    EXPECT_EQ(hex4(cases[k].code), t.at(2, 6, 4)) << cases[k].steps;
  }
  std::string cg = run.file("c.cg");
  ASSERT_EQ(6392u, cg.size());
  EXPECT_EQ(char(0x80), cg_pattern(cg, 0x7622)[0]);
  EXPECT_EQ(std::string(32, '\0'), cg_pattern(cg, 0x764F));
}

TEST(CodeTable, HalfWidthPickReplacesAFullWidthOne) {
  std::string script = bar(BAR_REFERENCE) + bar(5) + pick(0x2223);  // ■ fills both halves
  for (int k = 0; k < 6; k++) script += bar(5);
  script += pick(0x2941) + "text t.txt\nscreenshot s.png\n";
  HeadlessRun run = run_headless(script);
  ASSERT_EQ(0, run.status) << run.err;
  TextScreen t(run.file("t.txt"));
  EXPECT_EQ(" A  ", t.at(2, 4, 4));
  EXPECT_EQ("2941", t.at(2, 6, 4));
  std::vector<uint32_t> png = read_png(run.path("s.png"));
  ASSERT_EQ(640u * 400u, png.size());
  EXPECT_TRUE(cell_is_blank(png, 4, 4));  // no right half of ■
}

TEST(CodeTable, LeavingShowsTheMainScreenAgain) {
  const char* const leaves[] = {"", "press right\nrelease right\n"};
  for (const char* leave : leaves) {
    std::string how = *leave ? leave : bar(BAR_REFERENCE);  // 戻る stands in the opening slot
    HeadlessRun run =
        run_headless(bar(BAR_REFERENCE) + pick(0x2122) + how + "text t.txt\nstate s.txt\n");
    ASSERT_EQ(0, run.status) << run.err;
    TextScreen t(run.file("t.txt"));
    EXPECT_EQ("参照", t.at(34, 4, 4));  // the main labels are back
    EXPECT_EQ("編  集", t.at(57, 23, 6));
    EXPECT_NE(std::string::npos, run.file("s.txt").find("pages: visual 0 active 0"));
    EXPECT_EQ(0, beeps(run));
  }
}

// A tap (press and release with the move, in one batch from the host) picks in every
// sub-menu as a held click does: the same fields, screens, user characters and beeps.
TEST(CodeTable, AnInstantClickPicksInEverySubMenu) {
  std::string keep = paint(15, 0) + bar(BAR_REGISTER) + pick(0x7621) + bar(4) + bar(6);
  struct {
    const char* name;
    std::string before;      // steps up to the open sub-menu
    std::vector<int> codes;  // picked in turn
    int field;               // the pick field of the first code
    std::string after;       // steps after the picks
  } cases[] = {
      {"reference", bar(BAR_REFERENCE), {0x2122}, 0, bar(6)},
      {"recall", keep + bar(BAR_RECALL), {0x7621}, 0, bar(7)},
      {"register", paint(3, 4) + bar(BAR_REGISTER), {0x7622}, 0, bar(4)},
      {"delete", keep + bar(BAR_DELETE), {0x7621}, 0, bar(5)},
      {"edit", keep + bar(BAR_EDIT) + bar(3), {0x7621, 0x7622}, 1, bar(6)},
  };
  for (auto& c : cases) {
    HeadlessRun runs[2];
    for (int k = 0; k < 2; k++) {
      std::string picks;
      for (int code : c.codes) {
        int n = (code & 0xFF) - 0x20;
        picks += std::string(k ? "tap " : "click ") + std::to_string(88 + 32 * (n % 16)) + " " +
                 std::to_string(152 + 32 * (n / 16)) + "\ntext p" + std::to_string(code) + ".txt\n";
      }
      runs[k] = run_headless(c.before + picks + "screenshot p.png\n" + c.after +
                             "text t.txt\ncg c.cg\nscreenshot t.png\n");
      ASSERT_EQ(0, runs[k].status) << c.name << runs[k].err;
    }
    const HeadlessRun &held = runs[0], &tap = runs[1];
    EXPECT_EQ(
        hex4(c.codes[0]),
        TextScreen(held.file("p" + std::to_string(c.codes[0]) + ".txt")).at(8 * c.field + 2, 6, 4))
        << c.name;
    for (int code : c.codes) {
      std::string p = "p" + std::to_string(code) + ".txt";
      EXPECT_EQ(held.file(p), tap.file(p)) << c.name << " " << p;
    }
    EXPECT_EQ(held.file("t.txt"), tap.file("t.txt")) << c.name;
    EXPECT_EQ(held.file("c.cg"), tap.file("c.cg")) << c.name;
    EXPECT_EQ(read_png(held.path("p.png")), read_png(tap.path("p.png"))) << c.name;
    EXPECT_EQ(read_png(held.path("t.png")), read_png(tap.path("t.png"))) << c.name;
    EXPECT_EQ(held.out, tap.out) << c.name;
  }
}
