// SPDX-License-Identifier: MIT
// 抹消: blanking one user character, a range or all of them, and the steps back.
#include <gtest/gtest.h>

#include "tests/support/code_table_steps.h"

// Presses the buttons of 抹消 in a headless run and checks which of the 188 characters end up blank,
// what the pick fields show and whether quitting asks to save. All tests but the screenshot one go
// through delete_session, which starts from a set without blanks, so a blank code afterwards is
// the work of the steps. The tests speak of states: 0 is a single pick or none, 1 is 範囲 without
// ends, 2 has the first end and 3 has both. A right click goes one state back, and in state 0 it
// leaves the sub-menu.
enum { ALL = 3, RANGE = 4, RUN = 5, ROW_76 = 6, BACK = 7, ROW_77 = 8 };  // the slots of 抹消

// The codes that are blank in a `cg` output.
static std::vector<int> blank_codes(const std::string& cg) {
  std::vector<int> codes;
  // A full output is 188 records of 34 bytes, 6392 in total; with another size the list stays
  // empty.
  for (int i = 0; i < 188 && cg.size() == 6392; i++) {
    // The first two bytes of a record are skipped and the 32 after them compared: bytes 36 to 67
    // for record 1.
    if (cg.substr(34 * i + 2, 32) == std::string(32, '\0')) codes.push_back(code_of(i));
  }
  return codes;
}

// Both ends are included. The codes jump from 0x767E to 0x7721, so they are taken from code_of
// instead of counted up: 0x7650 to 0x7730 gives 47 codes of the first row and 16 of the second. A
// last code below the first gives none.
static std::vector<int> codes_from(int first, int last) {
  std::vector<int> codes;
  for (int i = 0; i < 188; i++)
    if (code_of(i) >= first && code_of(i) <= last) codes.push_back(code_of(i));
  return codes;
}

struct DeleteRun {
  HeadlessRun run;
  std::vector<int> blank;  // the codes blank afterwards
  bool unsaved;            // 終了 asked to save
};

// Opens 抹消 on a full set, runs the steps, then leaves with 戻る unless the steps left the
// sub-menu already, and quits through FILE.
static DeleteRun delete_session(const std::string& steps, bool steps_leave = false) {
  std::string dir = make_temp_dir();
  write_file(dir + "/user.cg", full_rows());
  // The set is dumped while the steps' result is fresh, before leaving. Steps that have left
  // already must pass true, because slot 7 of the main bar is 抹消 and not 戻る.
  std::string script = bar(BAR_DELETE) + steps + "cg c.cg\n" + (steps_leave ? "" : bar(BACK)) +
                       bar(9) + bar(9) + "text quit.txt\n";
  DeleteRun d;
  d.run = run_headless(script, {"--cg-state", "user.cg"}, dir);
  d.blank = blank_codes(d.run.file("c.cg"));
  // The save question is recognised by its first two characters, which take four columns from
  // column 20 of row 24.
  d.unsaved = TextScreen(d.run.file("quit.txt")).at(20, 24, 4) == "セー";
  return d;
}

TEST(Delete, BlanksWhatWasChosen) {
  // A pick made before 範囲 becomes the first end and can be executed without a last one, blanking
  // 0x7625 alone. A first end picked after 範囲 is not enough, as the next test shows. ROW_77 brings
  // up the second row before a code in it is picked.
  const struct {
    const char* name;
    std::string steps;
    std::vector<int> blank;
  } cases[] = {
      {"all", bar(ALL) + bar(RUN), codes_from(0x7621, 0x777E)},
      {"range across the rows", bar(RANGE) + pick(0x7650) + bar(ROW_77) + pick(0x7730) + bar(RUN),
       codes_from(0x7650, 0x7730)},
      {"one code", pick(0x7625) + bar(RUN), {0x7625}},
      {"the last pick counts", pick(0x7625) + pick(0x7626) + bar(RUN), {0x7626}},
      {"a pick then range", pick(0x7625) + bar(RANGE) + bar(RUN), {0x7625}},
      {"a pick then range and a last end", pick(0x7625) + bar(RANGE) + pick(0x7627) + bar(RUN),
       codes_from(0x7625, 0x7627)},
      {"all given up for a pick", bar(ALL) + bar(ROW_77) + pick(0x7721) + bar(RUN), {0x7721}},
      {"range after all",
       bar(ALL) + bar(RANGE) + pick(0x7630) + pick(0x7631) + bar(RUN),
       {0x7630, 0x7631}},
      {"no third end", bar(RANGE) + pick(0x7630) + pick(0x7632) + pick(0x7640) + bar(RUN),
       codes_from(0x7630, 0x7632)},
      {"last end picked again",
       bar(RANGE) + pick(0x7630) + pick(0x7632) + right_click() + pick(0x7635) + bar(RUN),
       codes_from(0x7630, 0x7635)},
      {"first end picked again",
       bar(RANGE) + pick(0x7630) + right_click() + pick(0x7628) + pick(0x7629) + bar(RUN),
       {0x7628, 0x7629}},
      {"range given up", bar(RANGE) + right_click() + pick(0x7625) + bar(RUN), {0x7625}},
      {"the same code as both ends", bar(RANGE) + pick(0x767E) + pick(0x767E) + bar(RUN), {0x767E}},
  };
  for (const auto& c : cases) {
    DeleteRun d = delete_session(c.steps);
    ASSERT_EQ(0, d.run.status) << d.run.err;
    EXPECT_EQ(c.blank, d.blank) << c.name;
    EXPECT_EQ(0, beeps(d.run)) << c.name;
    EXPECT_TRUE(d.unsaved) << c.name;
  }
}

TEST(Delete, ExecuteWithoutBothEndsBeepsAndChangesNothing) {
  const struct {
    const char* name;
    std::string steps;
  } cases[] = {
      {"nothing picked", bar(RUN)},
      {"a place without a character", place(0) + bar(RUN) + place(95) + bar(RUN)},
      {"range without ends", bar(RANGE) + bar(RUN)},
      {"range with its first end", bar(RANGE) + pick(0x7630) + bar(RUN)},
      {"range ended on a place without a character",
       bar(RANGE) + pick(0x7630) + place(95) + bar(RUN)},
      {"all given up", bar(ALL) + right_click() + bar(RUN)},
  };
  for (const auto& c : cases) {
    DeleteRun d = delete_session(c.steps);
    ASSERT_EQ(0, d.run.status) << d.run.err;
    EXPECT_EQ(std::vector<int>{}, d.blank) << c.name;
    // The count is at least one, not exactly one, because the case with two places presses 実行
    // twice.
    EXPECT_LE(1, beeps(d.run)) << c.name;
    EXPECT_FALSE(d.unsaved) << c.name;
  }
}

// The ends are not swapped. The delete still goes through: the fields are cleared and the set
// counts as changed, and the one beep belongs to the second 実行.
TEST(Delete, BackwardsRangeBlanksNothingButCountsAsADelete) {
  DeleteRun d = delete_session(bar(RANGE) + pick(0x7640) + pick(0x7630) + bar(RUN) +
                               "text t.txt\n" + bar(RUN));
  ASSERT_EQ(0, d.run.status) << d.run.err;
  EXPECT_EQ(std::vector<int>{}, d.blank);
  EXPECT_TRUE(d.unsaved);
  EXPECT_EQ(1, beeps(d.run));  // back in state 0 with nothing chosen
  TextScreen t(d.run.file("t.txt"));
  // These are the three pick fields, each with a character on row 4 and its code on row 6.
  for (int col : {2, 10, 18}) {
    EXPECT_EQ(blank4(), t.at(col, 4, 4)) << col;
    EXPECT_EQ(blank4(), t.at(col, 6, 4)) << col;
  }
}

TEST(Delete, SecondExecuteBeeps) {
  // A finished delete uses up the pick, so the second 実行 finds nothing chosen. The state is dumped
  // between the two.
  DeleteRun d = delete_session(pick(0x7625) + bar(RUN) + "state s.txt\n" + bar(RUN));
  ASSERT_EQ(0, d.run.status) << d.run.err;
  EXPECT_EQ(std::vector<int>{0x7625}, d.blank);
  EXPECT_EQ(1, beeps(d.run));
  // The pointer is back where it was and shown.
  EXPECT_NE(std::string::npos, d.run.file("s.txt").find("pointer: 352 72 shown"));
}

TEST(Delete, PickFieldsFollowTheState) {
  // One session goes up through the states with picks and down again with three right clicks, and
  // a dump after each step keeps that moment for the checks below.
  std::string steps = bar(ALL) + "text all.txt\nattrs all.attrs\n" + bar(RANGE) + pick(0x7630) +
                      "text first.txt\n" + pick(0x7632) + "text both.txt\n" + pick(0x7640) +
                      "text third.txt\n" + right_click() + "text back3.txt\n" + right_click() +
                      "text back2.txt\n" + right_click() + "text back1.txt\n" + pick(0x7625) +
                      bar(RANGE) + "text pickrange.txt\n" + bar(ALL) + bar(ROW_77) + pick(0x7721) +
                      "text allpick.txt\n";
  DeleteRun d = delete_session(steps);
  ASSERT_EQ(0, d.run.status) << d.run.err;
  auto screen = [&](const char* f) { return TextScreen(d.run.file(f)); };
  TextScreen all = screen("all.txt");
  EXPECT_EQ("一括", all.at(2, 4, 4));
  // An attribute takes two digits and a space, so column 2 starts at character 6 of the line.
  EXPECT_EQ("a1", split_lines(d.run.file("all.attrs"))[4].substr(3 * 2, 2));
  EXPECT_EQ(blank4(), all.at(2, 6, 4));

  TextScreen first = screen("first.txt");
  EXPECT_EQ("範囲", first.at(2, 4, 4));
  // The character is two columns wide in a field of four, so it stands one column in, at 11, while
  // its code fills the field from 10.
  EXPECT_EQ(shown(0x7630), first.at(11, 4, 2));
  EXPECT_EQ("7630", first.at(10, 6, 4));

  TextScreen both = screen("both.txt");
  EXPECT_EQ(shown(0x7632), both.at(19, 4, 2));
  EXPECT_EQ("7632", both.at(18, 6, 4));
  // State 3 takes no pick.
  EXPECT_EQ(both.cells, screen("third.txt").cells);

  TextScreen back3 = screen("back3.txt");  // state 2: the last end dropped
  EXPECT_EQ(blank4(), back3.at(18, 4, 4));
  EXPECT_EQ(blank4(), back3.at(18, 6, 4));
  EXPECT_EQ("7630", back3.at(10, 6, 4));
  TextScreen back2 = screen("back2.txt");  // state 1: the first end dropped
  EXPECT_EQ(blank4(), back2.at(10, 4, 4));
  EXPECT_EQ(blank4(), back2.at(10, 6, 4));
  EXPECT_EQ("範囲", back2.at(2, 4, 4));
  TextScreen back1 = screen("back1.txt");  // state 0: the sub-menu is still open
  EXPECT_EQ(blank4(), back1.at(2, 4, 4));
  // This is the button's own label and not a field: buttons are eight columns apart, so slot 3
  // starts at 2 + 8 * 3 = 26.
  EXPECT_EQ("一括", back1.at(26, 4, 4));

  // A pick, then 範囲: the pick becomes the first end, shown from column 10.
  TextScreen pr = screen("pickrange.txt");
  EXPECT_EQ("範囲", pr.at(2, 4, 4));
  EXPECT_EQ(blank4(), pr.at(2, 6, 4));
  EXPECT_EQ(shown(0x7625), pr.at(10, 4, 2));
  EXPECT_EQ("7625", pr.at(10, 6, 4));

  // 一括 given up for a pick: only the picked character in field 0.
  TextScreen ap = screen("allpick.txt");
  EXPECT_EQ(" " + shown(0x7721) + " ", ap.at(2, 4, 4));
  EXPECT_EQ("7721", ap.at(2, 6, 4));
}

TEST(Delete, RightButtonInStateZeroLeaves) {
  // The right click is what leaves, hence true. The pick goes with it: no code is blank and there
  // is nothing to save.
  DeleteRun d = delete_session(pick(0x7625) + right_click() + "text t.txt\n", true);
  ASSERT_EQ(0, d.run.status) << d.run.err;
  EXPECT_EQ(std::vector<int>{}, d.blank);
  EXPECT_FALSE(d.unsaved);
  EXPECT_EQ("抹消", TextScreen(d.run.file("t.txt")).at(58, 4, 4));
}

TEST(Delete, TableShowsTheBlankedCodesAtOnce) {
  std::string dir = make_temp_dir();
  write_file(dir + "/user.cg", full_rows());
  HeadlessRun run = run_headless(bar(BAR_DELETE) + "screenshot before.png\n" + pick(0x7621) +
                                     bar(RUN) + "screenshot after.png\n",
                                 {"--cg-state", "user.cg"}, dir);
  ASSERT_EQ(0, run.status) << run.err;
  std::vector<uint32_t> before = read_png(run.path("before.png"));
  std::vector<uint32_t> after = read_png(run.path("after.png"));
  ASSERT_EQ(640u * 400u, after.size());
  // Code 0x7621 is text columns 14-15 of row 9; 0x7622 beside it stays.
  auto lit = [](const std::vector<uint32_t>& png, int x0) {
    // Counts the pixels of one 16 by 16 cell that differ from the background; text row 9 starts at
    // y 144 and column 14 at x 112.
    int n = 0;
    for (int y = 144; y < 160; y++)
      for (int x = x0; x < x0 + 16; x++) n += png[640 * y + x] != screen_rgb(0x040000);
    return n;
  };
  // Without dots before the delete, a count of zero after it would prove nothing.
  EXPECT_GT(lit(before, 112), 0);
  EXPECT_EQ(0, lit(after, 112));
  EXPECT_EQ(lit(before, 144), lit(after, 144));
}

// After 一括 alone a right click gives the choice up and stays in the sub-menu. Here place(0) has
// given it up already, so the same click leaves and delete_session gets true.
TEST(Delete, PlaceWithoutACharacterGivesUpAllButKeepsTheLabel) {
  // The place shows nothing, so "一括" stays; yet the state is single again: 実行 beeps and the
  // right button leaves at once.
  DeleteRun d = delete_session(
      bar(ALL) + place(0) + "text t.txt\n" + bar(RUN) + right_click() + "text u.txt\n", true);
  ASSERT_EQ(0, d.run.status) << d.run.err;
  EXPECT_EQ("一括", TextScreen(d.run.file("t.txt")).at(2, 4, 4));
  EXPECT_EQ(blank4(), TextScreen(d.run.file("t.txt")).at(2, 6, 4));
  EXPECT_EQ(1, beeps(d.run));
  EXPECT_EQ(std::vector<int>{}, d.blank);
  EXPECT_FALSE(d.unsaved);
  EXPECT_EQ("抹消", TextScreen(d.run.file("u.txt")).at(58, 4, 4));
}

// Blanks are written in the attribute in force: cyan after 一括 and 範囲, white after a row was
// filled or a delete was carried out.
TEST(Delete, BlanksUseTheAttributeInForce) {
  // Here a1 is cyan and e1 white, and a field keeps the attribute of its last write, which tells
  // what a step rewrote. After a fill, giving 範囲 up clears both rows of the first field, but
  // giving 一括 up clears row 4 alone; a finished range clears all three fields.
  const struct {
    const char* name;
    std::string steps;
    const char* fields[6];  // (2, 4), (2, 6), (10, 4), (10, 6), (18, 4), (18, 6)
  } cases[] = {
      {"all", bar(ALL), {"a1", "a1", "a1", "a1", "a1", "a1"}},
      {"all, then deleted", bar(ALL) + bar(RUN), {"e1", "e1", "a1", "a1", "a1", "a1"}},
      {"a range deleted",
       bar(RANGE) + pick(0x7630) + pick(0x7632) + bar(RUN),
       {"e1", "e1", "e1", "e1", "e1", "e1"}},
      {"range given up", bar(RANGE) + right_click(), {"a1", "a1", "a1", "a1", "a1", "a1"}},
      {"range given up after a fill",
       bar(RANGE) + bar(ROW_77) + right_click(),
       {"e1", "e1", "a1", "a1", "a1", "a1"}},
      {"all given up after a fill",
       bar(ALL) + bar(ROW_76) + right_click(),
       {"e1", "a1", "a1", "a1", "a1", "a1"}},
  };
  // Entry k is the column and row where fields[k] is expected, so the two lists must keep the same
  // order.
  const int at[6][2] = {{2, 4}, {2, 6}, {10, 4}, {10, 6}, {18, 4}, {18, 6}};
  for (const auto& c : cases) {
    DeleteRun d = delete_session(c.steps + "attrs a.txt\n");
    ASSERT_EQ(0, d.run.status) << d.run.err;
    std::string attrs = d.run.file("a.txt");
    for (int k = 0; k < 6; k++) {
      // The expected text repeats the attribute for the four columns of a field, spaced as in the
      // dump.
      std::string four =
          std::string(c.fields[k]) + " " + c.fields[k] + " " + c.fields[k] + " " + c.fields[k];
      EXPECT_EQ(four, attrs_at(attrs, at[k][0], at[k][1], 4))
          << c.name << " at " << at[k][0] << ", " << at[k][1];
    }
  }
}
