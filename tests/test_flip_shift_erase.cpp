// SPDX-License-Identifier: MIT
// The 反転, 移動 and 消去 sub-menus, used through the menu bar and read back from the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/editor_session.h"
#include "tests/support/headless.h"

namespace {

// Drives the menus with scripted button clicks and compares each grid, read back from a
// screenshot, with a pattern worked out here. The helpers below turn one 16 x 16 pattern into the
// expected result of a flip or shift, and each test paints a pattern, opens a menu, clicks
// positions in it and takes pictures on the way. In this helper f gets the source pattern with the
// column and row of the destination dot, so it must say where that dot comes from, not where a dot
// goes to.
Pattern transformed(const Pattern& p, std::function<char(const Pattern&, int c, int r)> f) {
  Pattern q = empty_pattern();
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) q[r][c] = f(p, c, r);
  return q;
}

// Swaps '#' and '.'. Any character other than '#' becomes '#', so a second inversion gives the
// source back only for patterns made of these two characters.
Pattern inverted(const Pattern& p) {
  return transformed(p, [](const Pattern& p, int c, int r) { return p[r][c] == '#' ? '.' : '#'; });
}
Pattern upside_down(const Pattern& p) {
  return transformed(p, [](const Pattern& p, int c, int r) { return p[15 - r][c]; });
}
Pattern mirrored(const Pattern& p) {
  return transformed(p, [](const Pattern& p, int c, int r) { return p[r][15 - c]; });
}
// Mirrors across the diagonal from the top left: the dot at column 5, row 0 comes out at column 0,
// row 5, and dots with equal column and row stay.
Pattern transposed(const Pattern& p) {
  return transformed(p, [](const Pattern& p, int c, int r) { return p[c][r]; });
}
// Moved by (dx, dy) dots with wrap-around.
Pattern moved(const Pattern& p, int dx, int dy) {
  // Looks back from the destination by the shift. The 32 keeps the left side of % from going
  // negative: for dx = 8 and c = 3 it is 27 % 16 = 11, so column 3 takes the dot of column 11.
  // Shifts of more than 32 dots to the right or down would break this.
  return transformed(p, [dx, dy](const Pattern& p, int c, int r) {
    return p[(r - dy + 32) % 16][(c - dx + 32) % 16];
  });
}

// Rests the pointer between the reference grid, which ends at x = 288, and the edit grid, whose
// first dots are clicked at x = 360, and below the menu bar, so that it is on no button or dot
// when a picture is taken.
const std::string kLeaveOff = "move 320 250\n";

// Each of the four flips is its own inverse, so one more click on the same position must bring the
// painted pattern back. Clicking button 0 again then closes the menu.
TEST(FlipMenu, EachTransformationAndItsUndoing) {
  struct {
    // Position 1 inverts, 2 turns upside down, 3 mirrors left to right and 4 transposes.
    int position;
    // Single dots are given as {column, row}, which shows the axis of a flip: {3, 0} goes to {3,
    // 15} upside down and to {12, 0} mirrored. For position 4 the three dots on the diagonal must
    // stay where they are.
    Pattern before, after;
  } cases[] = {
      {1, empty_pattern(), full_pattern()},
      {1, sample_pattern(), inverted(sample_pattern())},
      {2, dots({{3, 0}}), dots({{3, 15}})},
      {2, sample_pattern(), upside_down(sample_pattern())},
      {3, dots({{3, 0}}), dots({{12, 0}})},
      {3, sample_pattern(), mirrored(sample_pattern())},
      {4, dots({{5, 0}}), dots({{0, 5}})},
      {4, dots({{7, 7}, {0, 0}, {15, 15}}), dots({{7, 7}, {0, 0}, {15, 15}})},
      {4, sample_pattern(), transposed(sample_pattern())},
  };
  for (auto& c : cases) {
    HeadlessRun run = run_headless(paint(c.before) + click_button(0) + "text open.txt\n" +
                                   click_button(c.position) + kLeaveOff + "screenshot once.png\n" +
                                   click_button(c.position) + kLeaveOff + "screenshot twice.png\n" +
                                   click_button(0) + kLeaveOff + "text closed.txt\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(labels_row(run, "open.txt"), kFlipBar);
    EXPECT_EQ(show(edit_grid_of(run, "once.png")), show(c.after)) << "position " << c.position;
    EXPECT_EQ(show(edit_grid_of(run, "twice.png")), show(c.before)) << "position " << c.position;
    EXPECT_EQ(labels_row(run, "closed.txt"), kMainBar);
  }
}

TEST(FlipMenu, BlankPositionsDoNothingAndTheRightButtonLeaves) {
  Pattern p = sample_pattern();
  std::string script = paint(p) + click_button(0);
  // The menu has to survive these clicks with the pattern unchanged, which both checks on the
  // "open" outputs rely on.
  for (int pos = 5; pos <= 9; pos++) script += click_button(pos);
  script += kLeaveOff + "text open.txt\nscreenshot open.png\n";
  script += click_button(3);  // 左右
  // The right click that leaves lands on a set dot, and the main loop sees the button still held.
  int c = 3, r = 5;  // mirrored: sample (12, 5) is here
  // Dots are 16 pixels apart and the first is clicked at (360, 120), so column 3, row 5 is the
  // point (408, 200).
  script += "rclick " + at(360 + 16 * c, 120 + 16 * r) + "\n" + kLeaveOff +
            "text closed.txt\nscreenshot closed.png\n";
  HeadlessRun run = run_headless(script);
  EXPECT_EQ(labels_row(run, "open.txt"), kFlipBar);
  EXPECT_EQ(show(edit_grid_of(run, "open.png")), show(p));
  EXPECT_EQ(labels_row(run, "closed.txt"), kMainBar);
  Pattern want = mirrored(p);
  // If the mirrored sample had no dot here, clearing it would change nothing and the last check
  // could not tell whether the right button reached the main loop.
  ASSERT_EQ(want[r][c], '#');
  // The right button clears the dot under it on the main screen, so the mirrored pattern is
  // expected with just this dot gone.
  want[r][c] = '.';
  EXPECT_EQ(show(edit_grid_of(run, "closed.png")), show(want));
}

// The colour of each amount label, "1DOT" to "8DOT": 'm' magenta, 'g' green, '?' other.
std::string amount_colours(const std::string& attrs) {
  std::string s;
  // The five labels start at columns 42, 50, 58, 66 and 74 and are four columns wide.
  for (int i = 0; i < 5; i++) {
    std::string a;
    // An attribute row has three characters a column, two hex digits and a separator, so column 42
    // starts at character 126.
    for (int col = 42 + 8 * i; col < 46 + 8 * i; col++) a += attrs.substr(3 * col, 2);
    // All four columns of a label must agree; one that is only partly recoloured gives '?'.
    s += a == "61616161" ? 'm' : a == "81818181" ? 'g' : '?';
  }
  return s;
}

// The labels, the full-width blanks included, are green; nothing else on the row is written.
TEST(EditMenus, BarsAreWrittenInGreen) {
  struct {
    int position;
    const std::string& bar;
  } cases[] = {{0, kFlipBar}, {3, kEraseBar}};
  for (auto& c : cases) {
    // The same button opens and closes the menu, so the last attributes are those of the main bar,
    // which must be just as green.
    HeadlessRun run = run_headless(click_button(c.position) + "text t.txt\nattrs a.txt\n" +
                                   click_button(c.position) + "attrs closed.txt\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(labels_row(run, "t.txt"), c.bar);
    EXPECT_EQ(labels_row(run, "a.txt"), green_bar_attrs()) << "menu " << c.position;
    EXPECT_EQ(labels_row(run, "closed.txt"), green_bar_attrs()) << "menu " << c.position;
  }
}

TEST(ShiftMenu, TheChosenAmountIsShownInMagenta) {
  // Button 7 picks the third amount and button 9 the fifth. The two clicks on button 2 close the
  // menu and open it again, which must bring back the first amount.
  std::string script = click_button(2) + "text t.txt\nattrs open.txt\n" + click_button(7) +
                       "attrs four.txt\n" + click_button(9) + "attrs eight.txt\n" +
                       click_button(2) + click_button(2) + "attrs again.txt\n";
  HeadlessRun run = run_headless(script);
  EXPECT_EQ(labels_row(run, "t.txt"), kShiftBar);
  // The letter at index i belongs to button 5 + i, so after button 7 the 'm' is at index 2.
  EXPECT_EQ(amount_colours(labels_row(run, "open.txt")), "mgggg");
  EXPECT_EQ(amount_colours(labels_row(run, "four.txt")), "ggmgg");
  EXPECT_EQ(amount_colours(labels_row(run, "eight.txt")), "ggggm");
  EXPECT_EQ(amount_colours(labels_row(run, "again.txt")), "mgggg") << "reopened";
  // These are the columns of positions 0 to 4, eight apart. Eleven characters cover four
  // attributes and the three separators between them.
  for (int col : {2, 10, 18, 26, 34})  // the direction labels and 戻る stay green
    EXPECT_EQ(labels_row(run, "eight.txt").substr(3 * col, 11), "81 81 81 81");
}

TEST(ShiftMenu, ShiftsWrapAround) {
  // position of the direction, amount position (5-9, or 0 for the opening 1), clicks, shape.
  struct {
    // Direction 0 moves up, 1 left, 3 right and 4 down. Amount positions 5 to 9 stand for 1, 2, 4,
    // 6 and 8 dots.
    int direction, amount, clicks;
    // A dot in row 0 moved up by 2 comes back in at row 14. Two moves of 8 dots, or sixteen of 1,
    // go once round the grid and must give the start pattern again.
    Pattern before, after;
  } cases[] = {
      {3, 0, 1, dots({{15, 3}}), dots({{0, 3}})},
      {0, 6, 1, dots({{7, 0}}), dots({{7, 14}})},
      {1, 0, 1, sample_pattern(), moved(sample_pattern(), -1, 0)},
      {4, 8, 1, sample_pattern(), moved(sample_pattern(), 0, 6)},
      {3, 7, 1, sample_pattern(), moved(sample_pattern(), 4, 0)},
      {0, 9, 2, sample_pattern(), sample_pattern()},
      {1, 0, 16, sample_pattern(), sample_pattern()},
      {4, 5, 3, sample_pattern(), moved(sample_pattern(), 0, 3)},
  };
  for (auto& c : cases) {
    std::string script = paint(c.before) + click_button(2);
    if (c.amount) script += click_button(c.amount);
    // This picture is taken before any direction is clicked, so dots moved by choosing an amount
    // are not mistaken for part of the shift.
    script += kLeaveOff + "screenshot amount.png\n";
    for (int i = 0; i < c.clicks; i++) script += click_button(c.direction);
    script += kLeaveOff + "screenshot after.png\n";
    HeadlessRun run = run_headless(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(show(edit_grid_of(run, "amount.png")), show(c.before)) << "an amount moved dots";
    EXPECT_EQ(show(edit_grid_of(run, "after.png")), show(c.after))
        << "direction " << c.direction << " amount " << c.amount << " clicks " << c.clicks;
  }
}

TEST(ShiftMenu, ReopeningStartsAtOneDot) {
  // Picks 8 dots, closes and reopens the menu, and moves right once. The dot from column 0 must
  // land in column 1; a kept amount would put it in column 8.
  HeadlessRun run =
      run_headless(paint(dots({{0, 0}})) + click_button(2) + click_button(9) + click_button(2) +
                   click_button(2) + click_button(3) + kLeaveOff + "screenshot s.png\n");
  EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(dots({{1, 0}})));
}

// Were the amount to fall back to 1 dot after a shift, the clicks after the first would move by 1.
TEST(ShiftMenu, TheAmountHoldsForEveryDirection) {
  Pattern p = sample_pattern();
  std::string script = paint(p) + click_button(2) + click_button(7);
  // At 4 dots a click this is up 4, left 4, down 8 and right 12, which adds up to 8 right and 4
  // down.
  for (int direction : {0, 1, 4, 4, 3, 3, 3}) script += click_button(direction);
  HeadlessRun run = run_headless(script + kLeaveOff + "screenshot s.png\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(moved(p, 8, 4)));
}

std::vector<uint32_t> startup_picture() {
  return read_png(std::string(MIKERON_FIXTURES) + "/startup.png");
}

// After the erase the screen is exactly the start-up picture again: no pixel of the old dots is
// left, up to the right border, and the inner lines and the borders are as first drawn.
TEST(EraseMenu, EditLeavesTheFreshGrid) {
  Pattern p = empty_pattern();
  // Fills the last column, next to the right border. The dots below add the two left corners and
  // one inside the grid, so dots at the borders and at inner lines are both erased.
  for (int r = 0; r < 16; r++) p[r][15] = '#';
  p[0][0] = p[15][0] = p[7][8] = '#';
  for (const Pattern& before : {p, empty_pattern()}) {
    HeadlessRun run =
        run_headless(paint(before) + click_button(3) + "text open.txt\n" + click_button(4) +
                     kLeaveOff + "text closed.txt\nscreenshot s.png\n");
    EXPECT_EQ(labels_row(run, "open.txt"), kEraseBar);
    EXPECT_EQ(labels_row(run, "closed.txt"), kMainBar) << "the menu ends after one erase";
    auto got = read_png(run.path("s.png"));
    // Two empty pictures would compare equal below, so a screenshot that could not be read has to
    // stop the test here.
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(got == startup_picture());
  }
}

TEST(EraseMenu, ReferenceEmptiesOnlyTheReferenceGrid) {
  Pattern ref = sample_pattern(), edit = dots({{1, 1}, {14, 2}, {15, 15}});
  HeadlessRun run =
      run_with_ref(ref, reference_7621() + paint(edit) + kLeaveOff + "screenshot before.png\n" +
                            click_button(3) + click_button(2) + kLeaveOff +
                            "text closed.txt\nscreenshot after.png\n");
  // With an empty reference grid to start from, the check after the erase would pass even if
  // nothing had been erased.
  ASSERT_EQ(show(ref_grid_of(run, "before.png")), show(ref)) << "参照 did not fetch";
  EXPECT_EQ(show(ref_grid_of(run, "after.png")), show(empty_pattern()));
  EXPECT_EQ(show(edit_grid_of(run, "after.png")), show(edit));
  EXPECT_EQ(labels_row(run, "closed.txt"), kMainBar);
  // The reference grid's area is as first drawn.
  auto got = read_png(run.path("after.png")), want = startup_picture();
  ASSERT_EQ(got.size(), want.size());
  // The area is 257 pixels each way: 16 cells of 16 pixels and the closing border line.
  for (int y = 112; y <= 368; y++)
    for (int x = 32; x <= 288; x++)
      ASSERT_EQ(pixel(got, x, y), pixel(want, x, y)) << x << ", " << y;
}

TEST(EraseMenu, BlankPositionsAndTheRightButtonEraseNothing) {
  Pattern p = sample_pattern();
  std::string script = paint(p) + click_button(3);
  // Leaves out 2 and 4, which erase, and 3, which closes the menu. After the others the menu must
  // still be open.
  for (int pos : {0, 1, 5, 6, 7, 8, 9}) script += click_button(pos);
  script += "text open.txt\nrclick 320 250\ntext closed.txt\nscreenshot s.png\n";
  HeadlessRun run = run_headless(script);
  EXPECT_EQ(labels_row(run, "open.txt"), kEraseBar);
  EXPECT_EQ(labels_row(run, "closed.txt"), kMainBar);
  EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(p));
}

// Flips, shifts and the erase of the edit grid leave the reference grid alone and count as no
// unsaved change: 終了 ends the program at once, without the prompt.
TEST(EditMenus, NoneTouchesTheReferenceGridOrCountsAsAChange) {
  Pattern ref = sample_pattern();
  std::string script = reference_7621() + paint(dots({{4, 4}, {9, 2}})) + click_button(0);
  // Runs all four flips. The clicks after them close this menu, open the shift menu, move up 1 dot
  // and then right 8, and close it again; the erase of the edit grid follows.
  for (int pos = 1; pos <= 4; pos++) script += click_button(pos);
  script += click_button(0) + click_button(2) + click_button(0) + click_button(9) +
            click_button(3) + click_button(2) + kLeaveOff + "screenshot shifted.png\n" +
            click_button(3) + click_button(4) + kLeaveOff + "screenshot erased.png\n" +
            click_button(9) + click_button(9);
  HeadlessRun run = run_with_ref(ref, script);
  EXPECT_EQ(show(ref_grid_of(run, "shifted.png")), show(ref));
  EXPECT_EQ(show(ref_grid_of(run, "erased.png")), show(ref));
  EXPECT_EQ(show(edit_grid_of(run, "erased.png")), show(empty_pattern()));
  // The whole output is compared, so the two clicks on button 9 must end the program with nothing
  // else reported before it.
  EXPECT_EQ(run.out, "exit 0\n");
}

}  // namespace
