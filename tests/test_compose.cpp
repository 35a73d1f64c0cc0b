// SPDX-License-Identifier: MIT
// The 合成 sub-menu: the OR / XOR switch, the whole grid, and an area picked and dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/editor_session.h"
#include "tests/support/headless.h"

namespace {

// Drives the 合成 sub-menu with scripted clicks and compares what the program shows with grids
// worked out here. A test joins buttons, cell clicks and dump commands into one script, runs it
// headless, then reads labels, state lines and screenshots back from the run. combined and dropped
// are the model of the expected edit grid; the reference grid is expected to stay as loaded. Order
// matters in a script: a dump catches the screen at that moment, and a pick takes its clicks in
// turn, two corners and then a place. The position below lies between the two grids.
const std::string kOff = "move 320 250\n";

// Cells are 16 pixels each way and the grid starts at 32, 112, so 40 and 120 aim at the middle of
// a cell: cell (2, 3) gives 72, 168.
std::string click_ref_cell(int c, int r) {
  return "click " + at(40 + 16 * c, 120 + 16 * r) + "\n";
}

// The two modes part just where both grids have a dot: OR keeps it, XOR clears it.
Pattern combined(const Pattern& edit, const Pattern& ref, bool xor_mode) {
  Pattern q = edit;
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) {
      bool e = edit[r][c] == '#', f = ref[r][c] == '#';
      q[r][c] = (xor_mode ? e != f : e || f) ? '#' : '.';
    }
  return q;
}

// The area between two reference cells, dropped with its top-left cell at edit cell (d, e).
Pattern dropped(const Pattern& edit, const Pattern& ref, int c0, int r0, int c1, int r1, int d,
                int e, bool xor_mode) {
  // The block is laid on a blank grid because a blank cell leaves the edit cell as it is in both
  // modes, so combined can serve for a part as well.
  Pattern src = empty_pattern();
  // The corners may come in any order: (13, 7) and (10, 4) dropped at (0, 0) copy columns 10 to 13
  // and rows 4 to 7, and cell (13, 7) lands at (3, 3). Nothing is clipped, so d and e must leave
  // room for the block.
  for (int r = std::min(r0, r1); r <= std::max(r0, r1); r++)
    for (int c = std::min(c0, c1); c <= std::max(c0, c1); c++)
      src[e + r - std::min(r0, r1)][d + c - std::min(c0, c1)] = ref[r][c];
  return combined(edit, src, xor_mode);
}

// The colon keeps a key from matching a longer one that begins with it. A missing line gives an
// empty string, which fails the caller's comparison.
std::string state_line(const HeadlessRun& run, const std::string& file, const std::string& key) {
  for (auto& l : split_lines(run.file(file)))
    if (l.rfind(key + ":", 0) == 0) return l;
  return std::string();
}

const Pattern kEdit = {
    "#..............#", "................", "....#...........", "....##..........",
    "................", "..........####..", "................", "......#.........",
    "......#.........", "................", "...#............", "................",
    "........#.......", "................", "................", "#..............#",
};

TEST(ComposeMenu, TheModeLabelTogglesAndStartsAsOrAtEveryOpening) {
  Pattern ref = sample_pattern();
  // Button 1 opens the sub-menu from the main bar and is 戻る inside it, where 0 is the mode, 2 全体
  // and 3 部分. The third press of button 0 leaves the mode at XOR before closing, so OR after
  // reopening is a reset and not a leftover.
  std::string script = paint(kEdit) + click_button(1) + "text open.txt\n" + click_button(0) +
                       "text xor.txt\n" + click_button(0) + "text or.txt\n" + click_button(0) +
                       click_button(1) + "text closed.txt\n" + click_button(1) +
                       "text reopened.txt\n" + click_button(2) + kOff + "screenshot s.png\n";
  HeadlessRun run = run_with_ref(ref, reference_7621() + script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(labels_row(run, "open.txt"), kComposeBar);
  EXPECT_EQ(labels_row(run, "xor.txt"), bar_text({"XOR ", "戻る", "全体", "部分"}));
  EXPECT_EQ(labels_row(run, "or.txt"), kComposeBar);
  EXPECT_EQ(labels_row(run, "closed.txt"), kMainBar);
  EXPECT_EQ(labels_row(run, "reopened.txt"), kComposeBar);
  // The label could read OR with the mode still at XOR, so a composition is checked too.
  EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(combined(kEdit, ref, false)));
}

// Leaving by the right button while the label reads "XOR " forgets the mode all the same.
TEST(ComposeMenu, TheRightButtonLeavesAndTheModeIsForgotten) {
  Pattern ref = sample_pattern();
  std::string script = paint(kEdit) + click_button(1) + "attrs open.txt\n" + click_button(0) +
                       "attrs xor.txt\nrclick 320 250\ntext closed.txt\n" + click_button(1) +
                       "text reopened.txt\n" + click_button(2) + kOff + "screenshot s.png\n";
  HeadlessRun run = run_with_ref(ref, reference_7621() + script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(labels_row(run, "open.txt"), green_bar_attrs());
  EXPECT_EQ(labels_row(run, "xor.txt"), green_bar_attrs()) << "the mode label is green";
  EXPECT_EQ(labels_row(run, "closed.txt"), kMainBar);
  EXPECT_EQ(labels_row(run, "reopened.txt"), kComposeBar);
  EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(combined(kEdit, ref, false)));
}

TEST(ComposeMenu, Whole) {
  struct {
    Pattern ref, edit;
    bool xor_mode;
  } cases[] = {
      {sample_pattern(), kEdit, false},
      {sample_pattern(), kEdit, true},
      {empty_pattern(), kEdit, false},  // nothing to add
      {kEdit, kEdit, true},             // equal grids clear each other
      {full_pattern(), sample_pattern(), true},
  };
  for (auto& c : cases) {
    std::string script = reference_7621() + paint(c.edit) + click_button(1);
    // The menu opens in OR, so one press reaches XOR.
    if (c.xor_mode) script += click_button(0);
    script += click_button(2) + kOff + "screenshot s.png\n";
    HeadlessRun run = run_with_ref(c.ref, script);
    ASSERT_EQ(run.status, 0) << run.err;
    Pattern want = combined(c.edit, c.ref, c.xor_mode);
    EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(want)) << (c.xor_mode ? "XOR" : "OR");
    EXPECT_EQ(show(ref_grid_of(run, "s.png")), show(c.ref)) << "the reference grid changed";
  }
}

TEST(ComposeMenu, AreaPickedAndDropped) {
  // The cells are in click order: first corner, second corner, then the edit cell for the drop.
  // The first case puts a block of 4 by 4 cells on columns 9 to 12 and rows 10 to 13.
  struct {
    int c0, r0, c1, r1, d, e;
    bool xor_mode;
    const char* what;
  } cases[] = {
      {2, 1, 5, 4, 9, 10, false, "top-left corner first"},
      {13, 7, 10, 4, 0, 0, true, "bottom-right corner first"},
      {12, 5, 12, 5, 15, 15, false, "one cell"},
      {0, 0, 15, 15, 0, 0, true, "the whole grid"},
      {0, 9, 15, 10, 0, 14, false, "a full-width strip at the bottom"},
  };
  Pattern ref = sample_pattern();
  for (auto& c : cases) {
    std::string script = reference_7621() + paint(kEdit) + click_button(1);
    if (c.xor_mode) script += click_button(0);
    script += click_button(3) + click_ref_cell(c.c0, c.r0) + click_ref_cell(c.c1, c.r1) +
              click_edit_cell(c.d, c.e) + "text t.txt\nstate st.txt\nscreenshot s.png\n";
    HeadlessRun run = run_with_ref(ref, script);
    ASSERT_EQ(run.status, 0) << run.err;
    Pattern want = dropped(kEdit, ref, c.c0, c.r0, c.c1, c.r1, c.d, c.e, c.xor_mode);
    EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(want)) << c.what;
    EXPECT_EQ(show(ref_grid_of(run, "s.png")), show(ref)) << c.what;
    EXPECT_EQ(labels_row(run, "t.txt"),
              c.xor_mode ? bar_text({"XOR ", "戻る", "全体", "部分"}) : kComposeBar)
        << "the menu stays open";
    // The pointer is back where the pick started, over 部分, with the whole screen again.
    EXPECT_EQ(state_line(run, "st.txt", "pointer"), "pointer: 224 72 shown") << c.what;
    EXPECT_EQ(state_line(run, "st.txt", "range"), "range: 0 0 639 399") << c.what;
  }
}

// The frames leave no trace: every line and border pixel is as first drawn, and no pixel in
// the frame colour is left, even for areas along the borders.
TEST(ComposeMenu, BordersAreRestoredAfterAPick) {
  // Nothing is painted or loaded here, so a drop adds no dots and the start-up picture serves as
  // the expected screen.
  auto want = read_png(std::string(MIKERON_FIXTURES) + "/startup.png");
  ASSERT_FALSE(want.empty());
  struct {
    int c0, r0, c1, r1, d, e;
  } cases[] = {{10, 0, 15, 15, 0, 0}, {0, 0, 15, 0, 0, 15}, {0, 3, 0, 3, 15, 0}};
  for (auto& c : cases) {
    // The moves between the clicks pull the frames along the borders. In the edit grid the pointer
    // stops where the block still fits: for the first area, 6 by 16 cells, that is 527, 127.
    std::string script = click_button(1) + click_button(3) + click_ref_cell(c.c0, c.r0) +
                         "move 287 112\nmove 32 367\n" + click_ref_cell(c.c1, c.r1) +
                         "move 607 367\n" + click_edit_cell(c.d, c.e) + click_button(1) + kOff +
                         "screenshot s.png\n";
    HeadlessRun run = run_headless(script);
    auto got = read_png(run.path("s.png"));
    // Both pictures are indexed together below, so their sizes must agree first.
    ASSERT_EQ(got.size(), want.size());
    int differ = 0;
    for (size_t i = 0; i < got.size(); i++) differ += got[i] != want[i];
    EXPECT_EQ(differ, 0) << "area " << c.c0 << "," << c.r0 << " - " << c.c1 << "," << c.r1;
  }
}

// Right clicks step back one stage each, with the pointer put where the stage began.
TEST(ComposeMenu, RightClicksStepBack) {
  Pattern ref = sample_pattern();
  // Without coordinates the click happens where the pointer is, so the positions found afterwards
  // were set by the program.
  const std::string right = "press right\nrelease right\n";
  // The pick is taken as far as choosing the place. The right clicks then lead back to choosing
  // the second corner, to the first corner, and out of the pick.
  std::string script = reference_7621() + paint(kEdit) + click_button(1) + click_button(3) +
                       click_ref_cell(2, 3) + click_ref_cell(6, 8) + "move 500 300\n" +
                       "state placing.txt\nscreenshot placing.png\n" + right +
                       "state stage1.txt\nscreenshot stage1.png\n" + right +
                       "state stage0.txt\nscreenshot stage0.png\n" + right +
                       "state leftst.txt\ntext left.txt\nscreenshot left.png\n";
  HeadlessRun run = run_with_ref(ref, script);
  ASSERT_EQ(run.status, 0) << run.err;
  struct Stage {
    const char* name;  // of its state and screenshot
    const char* range;
    const char* pointer;
    // For the block at edit cell (9, 10) the sides are at 352 + 16 * 9 = 496 and 496 + 16 * 5 =
    // 576, the top at 112 + 16 * 10 = 272 and the bottom at 272 + 16 * 6 = 368.
    std::vector<std::pair<int, int>> frame;  // points of the frames shown, drawn in colour 1
  } stages[] = {
      // Placing a 5 x 6 block: its top-left cell stays within edit cells (0-11, 0-10). The
      // block frame follows the pointer cell (edit 9, 10) while the area frame stays.
      {"placing",
       "range: 352 112 543 287",
       "pointer: 500 287 shown",
       {{496, 300}, {576, 300}, {530, 272}, {530, 368}, {64, 200}}},
      // A step back: the area frame (cells 2-6 by 3-8) is still shown.
      {"stage1",
       "range: 32 112 287 367",
       "pointer: 136 248 shown",
       {{64, 200}, {144, 200}, {100, 160}, {100, 256}}},
  };
  for (const Stage& st : stages) {
    SCOPED_TRACE(st.name);
    EXPECT_EQ(state_line(run, std::string(st.name) + ".txt", "range"), st.range);
    EXPECT_EQ(state_line(run, std::string(st.name) + ".txt", "pointer"), st.pointer);
    auto shot = read_png(run.path(std::string(st.name) + ".png"));
    ASSERT_FALSE(shot.empty());
    for (auto [x, y] : st.frame) EXPECT_EQ(pixel(shot, x, y), palette_rgb(1)) << x << "," << y;
  }
  // No block frame is left in the edit grid a step back.
  auto px = read_png(run.path("stage1.png"));
  ASSERT_FALSE(px.empty());
  // Both ends are included because a frame can lie on the grid's outer lines, such as 368 and 608.
  for (int y = 112; y <= 368; y++)
    for (int x = 352; x <= 608; x++) ASSERT_NE(pixel(px, x, y), palette_rgb(1)) << x << "," << y;
  EXPECT_EQ(state_line(run, "stage0.txt", "pointer"), "pointer: 72 168 shown");
  EXPECT_EQ(state_line(run, "stage0.txt", "range"), "range: 32 112 287 367");
  px = read_png(run.path("stage0.png"));
  // This point is on the line left of column 2, at 32 + 16 * 2 = 64, which shows colour 2 without
  // the frame.
  EXPECT_EQ(pixel(px, 64, 200), palette_rgb(2)) << "the area frame is erased";
  EXPECT_EQ(state_line(run, "leftst.txt", "pointer"), "pointer: 224 72 shown");
  EXPECT_EQ(state_line(run, "leftst.txt", "range"), "range: 0 0 639 399");
  EXPECT_EQ(labels_row(run, "left.txt"), kComposeBar) << "a right click in a pick is no leave";
  EXPECT_EQ(show(edit_grid_of(run, "left.png")), show(kEdit));
  EXPECT_EQ(show(ref_grid_of(run, "left.png")), show(ref));
}

TEST(ComposeMenu, ThePointerIsHeldWhileAPickRuns) {
  // Each move aims outside the range in force, and the pointer stops at the nearest edge on each
  // axis: 600, 20 becomes 287, 112.
  std::string script = click_button(1) + click_button(3) + "move 600 20\nstate s0.txt\n" +
                       "move 0 399\nstate s1.txt\n" + click_ref_cell(0, 0) +
                       click_ref_cell(15, 15) +
                       "move 639 399\nstate s2.txt\nmove 0 0\nstate s3.txt\n" + "click 500 300\n" +
                       "state done.txt\n";
  HeadlessRun run = run_headless(script);
  EXPECT_EQ(state_line(run, "s0.txt", "pointer"), "pointer: 287 112 shown");
  EXPECT_EQ(state_line(run, "s1.txt", "pointer"), "pointer: 32 367 shown");
  // A block of 16 by 16 cells fits at edit cell (0, 0) alone, so the range is that one cell.
  EXPECT_EQ(state_line(run, "s2.txt", "range"), "range: 352 112 367 127");
  EXPECT_EQ(state_line(run, "s2.txt", "pointer"), "pointer: 367 127 shown");
  EXPECT_EQ(state_line(run, "s3.txt", "pointer"), "pointer: 352 112 shown");
  // The click at 500, 300 is outside that cell, yet it drops the block from the held position and
  // ends the pick.
  EXPECT_EQ(state_line(run, "done.txt", "range"), "range: 0 0 639 399");
}

// Composing changes only the edit grid and counts as no unsaved change: 終了 ends the program
// at once, without the prompt.
TEST(ComposeMenu, NoCompositionCountsAsAChange) {
  Pattern ref = sample_pattern();
  // The whole grid goes in with OR, then an area with XOR on top of that result, so both ways of
  // composing come before the exit.
  std::string script = reference_7621() + paint(kEdit) + click_button(1) + click_button(2) +
                       click_button(0) + click_button(3) + click_ref_cell(1, 1) +
                       click_ref_cell(4, 4) + click_edit_cell(8, 8) + click_button(1) + kOff +
                       "screenshot s.png\n" + click_button(9) + click_button(9);
  HeadlessRun run = run_with_ref(ref, script);
  Pattern want = dropped(combined(kEdit, ref, false), ref, 1, 1, 4, 4, 8, 8, true);
  EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(want));
  EXPECT_EQ(show(ref_grid_of(run, "s.png")), show(ref));
  EXPECT_EQ(run.out, "exit 0\n");
}

}  // namespace
