// SPDX-License-Identifier: MIT
// 編集: copying, moving and swapping user characters, and the steps back.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/code_table_steps.h"

// Drives the 編集 sub-menu through scripted headless runs and checks the resulting character set,
// beeps, screen text and attributes. Each test builds a step string from menu-bar choices, picks
// and right clicks; edit_session wraps it with opening, dumping and quitting, and returns the
// results as an EditRun. Where the patterns should change, rows_with builds the expected set from
// the same full_rows() data the session starts from, so whole sets can be compared. The constants
// are the positions handed to bar() while the sub-menu is open.
enum { COPY = 3, MOVE = 4, SWAP = 5, RUN = 6, ROW_76 = 7, BACK = 8, ROW_77 = 9 };  // 編集

static int index_of(int code) {
  // Gives the zero-based place of a code in the two rows 0x76 and 0x77, 94 cells each starting at
  // 0x21: 0x7625 gives 4 and 0x7721 gives 94. Codes outside those rows have no valid place.
  return ((code >> 8) - 0x76) * 94 + (code & 0xFF) - 0x21;
}

// The full set with some codes given the original pattern of another (0: blank).
static std::string rows_with(const std::map<int, int>& pattern_from) {
  // Patterns are read from the untouched original and written to s. A swap depends on this: once
  // 0x7625 has been overwritten, 0x7630 must still receive the old pattern of 0x7625.
  std::string original = full_rows(), s = original;
  for (auto [code, from] : pattern_from) {
    // Each record is 34 bytes, and the pattern is the last 32. For 0x7625 it starts at 34 * 4 + 2
    // = 138. The two bytes before it stay those of the target code.
    std::string p = from ? original.substr(34 * index_of(from) + 2, 32) : std::string(32, '\0');
    s.replace(34 * index_of(code) + 2, 32, p);
  }
  return s;
}

// cg is the set as it stood after the steps, dumped before any 戻る that edit_session adds; unsaved
// is read from the screen captured after the closing bar choices.
struct EditRun {
  HeadlessRun run;
  std::string cg;
  bool unsaved;
};

// Opens 編集 on the full set, runs the steps, leaves with 戻る unless the steps left already,
// and quits through FILE.
static EditRun edit_session(const std::string& steps, bool steps_leave = false) {
  std::string dir = make_temp_dir();
  write_file(dir + "/user.cg", full_rows());
  // When the steps have already left the sub-menu, bar(BACK) must be omitted, since it would act
  // on the menu behind it and upset the way out through FILE.
  std::string script = bar(BAR_EDIT) + steps + "cg c.cg\n" + (steps_leave ? "" : bar(BACK)) +
                       bar(9) + bar(9) + "text quit.txt\n";
  EditRun e;
  e.run = run_headless(script, {"--cg-state", "user.cg"}, dir);
  e.cg = e.run.file("c.cg");
  e.unsaved = TextScreen(e.run.file("quit.txt")).at(20, 24, 4) == "セー";
  return e;
}

TEST(EditMenu, CopiesMovesAndSwaps) {
  const struct {
    const char* name;
    std::string steps;
    // Codes not listed must keep their original pattern, because the whole set is compared. An
    // empty map therefore expects an unchanged set.
    std::map<int, int> changed;  // code: the code whose pattern it holds now (0 blank)
  } cases[] = {
      {"copy across the rows",
       bar(COPY) + pick(0x7621) + bar(ROW_77) + pick(0x7721) + bar(RUN),
       {{0x7721, 0x7621}}},
      {"move", bar(MOVE) + pick(0x7625) + pick(0x7630) + bar(RUN), {{0x7630, 0x7625}, {0x7625, 0}}},
      {"swap",
       bar(SWAP) + pick(0x7625) + pick(0x7630) + bar(RUN),
       {{0x7630, 0x7625}, {0x7625, 0x7630}}},
      {"move onto itself", bar(MOVE) + pick(0x7640) + pick(0x7640) + bar(RUN), {{0x7640, 0}}},
      {"swap with itself", bar(SWAP) + pick(0x7640) + pick(0x7640) + bar(RUN), {}},
      {"copy onto itself", bar(COPY) + pick(0x7640) + pick(0x7640) + bar(RUN), {}},
      {"swap twice",
       bar(SWAP) + pick(0x7625) + pick(0x7630) + bar(RUN) + bar(SWAP) + pick(0x7625) +
           pick(0x7630) + bar(RUN),
       {}},
      {"picks first, operation last",
       pick(0x7625) + pick(0x7630) + bar(MOVE) + bar(RUN),
       {{0x7630, 0x7625}, {0x7625, 0}}},
      {"the last operation chosen counts",
       bar(COPY) + pick(0x7625) + bar(SWAP) + pick(0x7630) + bar(RUN),
       {{0x7630, 0x7625}, {0x7625, 0x7630}}},
      {"no third pick",
       bar(COPY) + pick(0x7625) + pick(0x7630) + pick(0x7635) + bar(RUN),
       {{0x7630, 0x7625}}},
      {"target picked again",
       bar(COPY) + pick(0x7625) + pick(0x7630) + right_click() + pick(0x7635) + bar(RUN),
       {{0x7635, 0x7625}}},
      {"both picked again",
       bar(COPY) + pick(0x7625) + pick(0x7630) + right_click() + right_click() + bar(MOVE) +
           pick(0x7650) + pick(0x7651) + bar(RUN),
       {{0x7651, 0x7650}, {0x7650, 0}}},
  };
  for (const auto& c : cases) {
    EditRun e = edit_session(c.steps);
    // A failed run ends the whole test here, so later cases are not tried; the EXPECT checks below
    // let the loop go on.
    ASSERT_EQ(0, e.run.status) << e.run.err;
    // Comparing inside EXPECT_TRUE keeps the binary sets out of the failure message, which shows
    // just the case name.
    EXPECT_TRUE(rows_with(c.changed) == e.cg) << c.name;
    EXPECT_EQ(0, beeps(e.run)) << c.name;
    // Holds even where the set ends up identical, as in a swap with itself or two swaps: carrying
    // out an operation marks the set as changed, whatever the result.
    EXPECT_TRUE(e.unsaved) << c.name;
  }
}

TEST(EditMenu, ExecuteWithoutOperationOrTwoCodesBeeps) {
  const struct {
    const char* name;
    std::string steps;
  } cases[] = {
      {"nothing chosen", bar(RUN)},
      {"no operation", pick(0x7625) + pick(0x7630) + bar(RUN)},
      {"one code", bar(COPY) + pick(0x7625) + bar(RUN)},
      {"operation only", bar(SWAP) + bar(RUN)},
      {"a place without a character", bar(COPY) + pick(0x7625) + place(95) + bar(RUN)},
      {"the operation dropped with the picks", bar(MOVE) + pick(0x7625) + pick(0x7630) +
                                                   right_click() + right_click() + pick(0x7625) +
                                                   pick(0x7630) + bar(RUN)},
  };
  for (const auto& c : cases) {
    EditRun e = edit_session(c.steps);
    ASSERT_EQ(0, e.run.status) << e.run.err;
    EXPECT_TRUE(full_rows() == e.cg) << c.name;
    // Exactly one beep, so the refusal at 実行 is the sole source: neither the empty place nor the
    // right clicks may add one.
    EXPECT_EQ(1, beeps(e.run)) << c.name;
    EXPECT_FALSE(e.unsaved) << c.name;
  }
}

TEST(EditMenu, SecondExecuteBeeps) {
  // The first 実行 uses up the operation and both codes, so the second has nothing to carry out and
  // must leave the copied pattern as it is.
  EditRun e = edit_session(bar(COPY) + pick(0x7625) + pick(0x7630) + bar(RUN) + bar(RUN));
  ASSERT_EQ(0, e.run.status) << e.run.err;
  EXPECT_TRUE(rows_with({{0x7630, 0x7625}}) == e.cg);
  EXPECT_EQ(1, beeps(e.run));
}

TEST(EditMenu, FieldsShowOperationAndCodes) {
  // The target lies in row 0x77, so that row has to be shown between the two picks.
  std::string steps = bar(MOVE) + "text op.txt\nattrs op.attrs\n" + pick(0x7625) + bar(ROW_77) +
                      pick(0x7730) + "text two.txt\n" + right_click() +
                      "text one.txt\nstate one.state\n" + right_click() + "text none.txt\n" +
                      bar(SWAP) + pick(0x7625) + pick(0x7626) + bar(RUN) + "text done.txt\n";
  EditRun e = edit_session(steps);
  ASSERT_EQ(0, e.run.status) << e.run.err;
  auto screen = [&](const char* f) { return TextScreen(e.run.file(f)); };
  EXPECT_EQ("移動", screen("op.txt").at(2, 4, 4));
  // A cell takes three characters in the dump, two hex digits and a separator, so column 2 of
  // screen row 4 starts at offset 6.
  EXPECT_EQ("a1", split_lines(e.run.file("op.attrs"))[4].substr(3 * 2, 2));
  TextScreen two = screen("two.txt");
  EXPECT_EQ("移動", two.at(2, 4, 4));
  // The two-column character sits one column into its four-column field, at 11 in the field from
  // 10; the code below it fills the full width.
  EXPECT_EQ(shown(0x7625), two.at(11, 4, 2));
  EXPECT_EQ("7625", two.at(10, 6, 4));
  EXPECT_EQ(shown(0x7730), two.at(19, 4, 2));
  EXPECT_EQ("7730", two.at(18, 6, 4));
  TextScreen one = screen("one.txt");
  // The first right click takes back the target alone; operation and source stay.
  EXPECT_EQ("移動", one.at(2, 4, 4));
  EXPECT_EQ("7625", one.at(10, 6, 4));
  EXPECT_EQ(blank4(), one.at(18, 4, 4));
  EXPECT_EQ(blank4(), one.at(18, 6, 4));
  EXPECT_NE(std::string::npos, e.run.file("one.state").find("pages: visual 1 active 1"));
  TextScreen none = screen("none.txt");
  // The second one drops the source and the operation together.
  EXPECT_EQ(blank4(), none.at(2, 4, 4));
  EXPECT_EQ(blank4(), none.at(10, 4, 4));
  EXPECT_EQ(blank4(), none.at(10, 6, 4));
  EXPECT_EQ("複製", none.at(26, 4, 4));  // still in the sub-menu
  TextScreen done = screen("done.txt");
  // 実行 clears the operation as well as both characters; the codes on row 6 exist just for columns
  // 10 and 18.
  for (int col : {2, 10, 18}) EXPECT_EQ(blank4(), done.at(col, 4, 4)) << col;
  for (int col : {10, 18}) EXPECT_EQ(blank4(), done.at(col, 6, 4)) << col;
}

TEST(EditMenu, RightButtonWithNothingPickedLeaves) {
  // Also with an operation chosen; after two steps back a third right click leaves.
  const std::string cases[] = {
      bar(COPY) + right_click(),
      bar(COPY) + pick(0x7625) + pick(0x7630) + right_click() + right_click() + right_click(),
  };
  for (const std::string& steps : cases) {
    // The last right click has already left 編集, hence true; the screen is captured straight after
    // it.
    EditRun e = edit_session(steps + "text t.txt\n", true);
    ASSERT_EQ(0, e.run.status) << e.run.err;
    EXPECT_EQ("編集", TextScreen(e.run.file("t.txt")).at(66, 4, 4));
    EXPECT_TRUE(full_rows() == e.cg);
    EXPECT_FALSE(e.unsaved);
  }
}

// The blanks of 実行 and of the steps back are written in the attribute in force: cyan after an
// operation label or a pick, white after a row was filled.
TEST(EditMenu, BlanksUseTheAttributeInForce) {
  const struct {
    const char* name;
    std::string steps;
    const char* fields[5];  // (2, 4), (10, 4), (10, 6), (18, 4), (18, 6)
  } cases[] = {
      {"carried out",
       pick(0x7625) + pick(0x7630) + bar(COPY) + bar(RUN),
       {"a1", "a1", "a1", "a1", "a1"}},
      {"carried out after a fill",
       bar(COPY) + pick(0x7625) + pick(0x7630) + bar(ROW_77) + bar(RUN),
       {"e1", "e1", "e1", "e1", "e1"}},
      {"both picks dropped",
       bar(COPY) + pick(0x7625) + pick(0x7630) + right_click() + right_click(),
       {"a1", "a1", "a1", "a1", "a1"}},
      {"a pick dropped after a fill",
       bar(COPY) + pick(0x7625) + bar(ROW_76) + right_click(),
       {"e1", "e1", "e1", "e1", "e1"}},
  };
  // Same order as the fields of each case, since both are indexed by k.
  const int at[5][2] = {{2, 4}, {10, 4}, {10, 6}, {18, 4}, {18, 6}};
  for (const auto& c : cases) {
    EditRun e = edit_session(c.steps + "attrs a.txt\n");
    ASSERT_EQ(0, e.run.status) << e.run.err;
    std::string attrs = e.run.file("a.txt");
    for (int k = 0; k < 5; k++) {
      // Four cells joined by single spaces, such as "a1 a1 a1 a1", cover the full width of a
      // field. Fields that were never filled are checked too: with one pick dropped after a fill,
      // the target field must also turn e1.
      std::string four =
          std::string(c.fields[k]) + " " + c.fields[k] + " " + c.fields[k] + " " + c.fields[k];
      EXPECT_EQ(four, attrs_at(attrs, at[k][0], at[k][1], 4))
          << c.name << " at " << at[k][0] << ", " << at[k][1];
    }
  }
}
