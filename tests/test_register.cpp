// SPDX-License-Identifier: MIT
// 登録: the edit grid defined as a user character, and the changes that the quit prompt sees.
#include <gtest/gtest.h>

#include "tests/support/code_table_steps.h"

// Each test strings button and mouse steps into a script, runs it in a headless editor and judges
// the files the script dumps: the user patterns, the screen text with its attributes, and the
// visible page. Whether the editor counts its changes as unsaved is read indirectly: quit() goes
// last in the script and asked_to_save() looks for the prompt in the text it dumped. The tests
// leave the sub-menu before quit(), so that its two presses land on the main bar and then on FILE.
enum { RUN = 4, ROW_76 = 5, BACK = 6, ROW_77 = 7 };  // the slots of 登録

// FILE, then 終了: the program ends at once unless something is unsaved.
static std::string quit() {
  // The dump is written even when the program has already ended; row 24 is then empty, so quit.txt
  // can be read either way.
  return bar(9) + bar(9) + "text quit.txt\n";
}

static bool asked_to_save(const HeadlessRun& run) {
  TextScreen t(run.file("quit.txt"));
  // The prompt is 17 full-width characters of two columns each, hence 34 columns.
  return t.at(20, 24, 34) == "セーブしてませんがよろしいですか？";
}

// The dump expected when no user code is defined: 188 records of 34 bytes, the code with its high
// byte first and then 32 pattern bytes. Record 93 is 0x767E and record 94 is 0x7721, with no
// records for the codes between.
static std::string blank_rows() {
  std::string s;
  for (int i = 0; i < 188; i++) {
    int code = i < 94 ? 0x7621 + i : 0x7721 + i - 94;
    s += char(code >> 8);
    s += char(code & 0xFF);
    s += std::string(32, '\0');
  }
  return s;
}

TEST(Register, PacksTheEditGridIntoThePickedCode) {
  const struct {
    std::vector<std::pair<int, int>> dots;  // (column, row)
    int code;
    // Row r takes bytes 2r (columns 0-7) and 2r + 1 (columns 8-15), the leftmost column in the top
    // bit. Columns 7 and 8 of row 3 thus straddle bytes 6 and 7, as 0x01 and 0x80.
    std::vector<std::pair<int, int>> bytes;  // pattern byte index, value; all others 0
  } cases[] = {
      {{{15, 0}}, 0x7621, {{0, 0x00}, {1, 0x01}}},
      {{{0, 15}}, 0x777E, {{30, 0x80}}},
      {{{7, 3}, {8, 3}}, 0x7650, {{6, 0x01}, {7, 0x80}}},
      {{{0, 0}, {7, 0}, {15, 15}}, 0x7721, {{0, 0x81}, {31, 0x01}}},
  };
  for (const auto& c : cases) {
    std::string script;
    for (auto [col, row] : c.dots) script += paint(col, row);
    script += bar(BAR_REGISTER);
    if ((c.code >> 8) == 0x77) script += bar(ROW_77);
    // The dumps come before BACK, while the sub-menu is still on screen.
    script += pick(c.code) + bar(RUN) + "cg c.cg\ntext t.txt\nattrs a.txt\nstate s.txt\n";
    HeadlessRun run = run_headless(script + bar(BACK) + quit());
    ASSERT_EQ(0, run.status) << run.err;
    std::string expected_cg = blank_rows();
    // 0x7721 gives 94 and 0x777E gives 187, the last record; the 2 added below skips the record's
    // code bytes.
    int index = ((c.code >> 8) - 0x76) * 94 + (c.code & 0xFF) - 0x21;
    for (auto [at, value] : c.bytes) expected_cg[34 * index + 2 + at] = char(value);
    EXPECT_EQ(expected_cg, run.file("c.cg")) << std::hex << c.code;
    TextScreen t(run.file("t.txt"));
    EXPECT_EQ(blank4(), t.at(2, 4, 4));  // pick field 0 blanked
    EXPECT_EQ(blank4(), t.at(2, 6, 4));
    EXPECT_EQ(std::string(20, ' '), t.at(30, 22, 20));  // the busy message is gone
    // An attribute takes three characters in the dump, two hex digits and a space, so column 30
    // starts at offset 90.
    EXPECT_EQ("e1", split_lines(run.file("a.txt"))[22].substr(3 * 30, 2));
    // Pick field 0 is blanked after the busy message, in its white.
    EXPECT_EQ("e1 e1 e1 e1", attrs_at(run.file("a.txt"), 2, 4, 4));
    EXPECT_EQ("e1 e1 e1 e1", attrs_at(run.file("a.txt"), 2, 6, 4));
    EXPECT_EQ("実行", t.at(34, 4, 4));  // the sub-menu stays open
    EXPECT_NE(std::string::npos, run.file("s.txt").find("pages: visual 1 active 1"));
    EXPECT_EQ(0, beeps(run));
    EXPECT_TRUE(asked_to_save(run));
  }
}

TEST(Register, TheTableShowsTheNewPatternAtOnce) {
  // A dot at row 0, column 15 is the top right pixel of the character's two text cells.
  HeadlessRun run = run_headless(paint(15, 0) + bar(BAR_REGISTER) + "screenshot before.png\n" +
                                 pick(0x7621) + bar(RUN) + "screenshot after.png\n");
  ASSERT_EQ(0, run.status) << run.err;
  std::vector<uint32_t> before = read_png(run.path("before.png"));
  std::vector<uint32_t> after = read_png(run.path("after.png"));
  ASSERT_EQ(640u * 400u, after.size());
  // Place 1 is text column 14, row 9: x 112-127, y 144-159.
  EXPECT_EQ(screen_rgb(0x040000), before[640 * 144 + 127]);
  // Only the painted dot may light up; the pixels below it and to its left must keep the
  // background colour.
  EXPECT_NE(screen_rgb(0x040000), after[640 * 144 + 127]);
  EXPECT_EQ(screen_rgb(0x040000), after[640 * 145 + 127]);
  EXPECT_EQ(screen_rgb(0x040000), after[640 * 144 + 126]);
}

TEST(Register, ExecuteNeedsAFreshPick) {
  const struct {
    const char* name;
    std::string steps;
    int beeps;
    bool unsaved;
  } cases[] = {
      {"nothing picked", bar(RUN), 1, false},
      {"only places without a character", place(0) + place(95) + bar(RUN), 1, false},
      {"twice", pick(0x7621) + bar(RUN) + bar(RUN), 1, true},
      {"a pick each time", pick(0x7621) + bar(RUN) + pick(0x7622) + bar(RUN), 0, true},
  };
  for (const auto& c : cases) {
    HeadlessRun run =
        run_headless(paint(3, 3) + bar(BAR_REGISTER) + c.steps + "cg c.cg\n" + bar(BACK) + quit());
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(c.beeps, beeps(run)) << c.name;
    EXPECT_EQ(c.unsaved, asked_to_save(run)) << c.name;
    std::string cg = run.file("c.cg");
    int defined = 0;
    for (int i = 0; i < 188; i++) defined += cg.substr(34 * i + 2, 32) != std::string(32, '\0');
    // A beep in an unsaved case means the second execute was refused, leaving one code defined;
    // without a beep both picks were registered.
    EXPECT_EQ(c.unsaved ? (c.beeps ? 1 : 2) : 0, defined) << c.name;
  }
}

TEST(Register, EmptyGridBlanksTheCodeAndCountsAsAChange) {
  std::string dir = make_temp_dir();
  std::string rows = blank_rows();
  rows[2] = char(0xFF);  // 0x7621 starts with a line on top
  write_file(dir + "/user.cg", rows);
  HeadlessRun run =
      run_headless(bar(BAR_REGISTER) + pick(0x7621) + bar(RUN) + "cg c.cg\n" + bar(BACK) + quit(),
                   {"--cg-state", "user.cg"}, dir);
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ(blank_rows(), run.file("c.cg"));
  EXPECT_TRUE(asked_to_save(run));
}

TEST(Register, ChoiceSurvivesSwitchingRows) {
  HeadlessRun run = run_headless(paint(15, 0) + bar(BAR_REGISTER) + pick(0x7630) + bar(ROW_77) +
                                 "text t.txt\n" + bar(RUN) + bar(ROW_76) + "text u.txt\ncg c.cg\n");
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("77", TextScreen(run.file("t.txt")).at(4, 9, 2));
  EXPECT_EQ("7630", TextScreen(run.file("t.txt")).at(2, 6, 4));
  EXPECT_EQ("76", TextScreen(run.file("u.txt")).at(4, 9, 2));
  std::string cg = run.file("c.cg");
  EXPECT_EQ(char(0x01), cg_pattern(cg, 0x7630)[1]);
  // 0x7730 is the same place on the row being shown, where the pattern would land if the row were
  // taken from the table instead of the pick.
  EXPECT_EQ(std::string(32, '\0'), cg_pattern(cg, 0x7730));
  EXPECT_EQ(0, beeps(run));
}

TEST(Register, RightButtonLeavesWithoutRegistering) {
  HeadlessRun run = run_headless(paint(15, 0) + bar(BAR_REGISTER) + pick(0x7630) + right_click() +
                                 "cg c.cg\ntext t.txt\n" + quit());
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ(blank_rows(), run.file("c.cg"));
  // Column 50 is slot 6, which is BACK while the sub-menu is open, so this label shows that the
  // main bar has returned.
  EXPECT_EQ("登録", TextScreen(run.file("t.txt")).at(50, 4, 4));
  // A dot painted in the edit grid is not an unsaved change until it is registered.
  EXPECT_FALSE(asked_to_save(run));
  EXPECT_NE(std::string::npos, run.out.find("exit 0"));
}
