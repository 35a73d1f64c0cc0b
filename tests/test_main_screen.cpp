// SPDX-License-Identifier: MIT
// The main screen under the mouse: button highlight and choice, painting, the previews.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor_session.h"
#include "tests/support/headless.h"

namespace {

// The positions whose frame is drawn in the highlight colour.
std::vector<int> highlighted(const std::vector<uint32_t>& px) {
  std::vector<int> on;
  for (int p = 0; p < 10; p++) {
    uint32_t c = pixel(px, 64 * p + 8, 56);
    if (c == palette_rgb(8))
      on.push_back(p);
    else
      EXPECT_EQ(c, palette_rgb(6)) << "frame " << p;
  }
  return on;
}

TEST(MenuBar, HoverHighlightsTheButtonUnderThePointer) {
  struct {
    int x, y;
    std::vector<int> on;
  } cases[] = {
      {8, 72, {0}},   {55, 72, {0}},          {56, 72, {}},          {63, 72, {}},   {71, 72, {}},
      {72, 72, {1}},  {64 * 4 + 55, 60, {4}}, {64 * 4 + 56, 60, {}}, {631, 72, {9}}, {632, 72, {}},
      {300, 56, {4}}, {300, 55, {}},          {300, 87, {4}},        {300, 88, {}},  {7, 72, {}},
  };
  std::string script;
  int n = 0;
  // Each case starts from a button, so that leaving the bar is seen as well as entering it.
  for (auto& c : cases) {
    script += "move 480 72\nmove " + at(c.x, c.y) + "\n";
    script += "screenshot h" + std::to_string(n++) + ".png\n";
  }
  script += "move 480 200\nscreenshot off.png\n";
  HeadlessRun run = run_headless(script);
  ASSERT_EQ(run.status, 0) << run.err;
  n = 0;
  for (auto& c : cases) {
    auto px = read_png(run.path("h" + std::to_string(n++) + ".png"));
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(highlighted(px), c.on) << "pointer at " << c.x << ", " << c.y;
  }
  EXPECT_EQ(highlighted(read_png(run.path("off.png"))), std::vector<int>{});
}

TEST(MenuBar, AClickOpensTheSubMenuOfItsPosition) {
  HeadlessRun run = run_headless("click 55 87\ntext t.txt\nscreenshot s.png\n");
  EXPECT_EQ(labels_row(run, "t.txt"), kFlipBar);
  EXPECT_EQ(highlighted(read_png(run.path("s.png"))), std::vector<int>{0});
}

// A press and its release in one input change (a host that sends the whole click at once)
// opens each menu as a click held for a while does.
TEST(MenuBar, AnInstantClickOpensEveryMenu) {
  for (int p = 0; p < 10; p++) {
    std::string x = std::to_string(64 * p + 32);
    HeadlessRun held = run_headless("click " + x + " 72\ntext t.txt\nscreenshot s.png\n");
    HeadlessRun tap = run_headless("tap " + x + " 72\ntext t.txt\nscreenshot s.png\n");
    EXPECT_NE(labels_row(held, "t.txt"), kMainBar) << "position " << p;
    EXPECT_EQ(tap.file("t.txt"), held.file("t.txt")) << "position " << p;
    EXPECT_EQ(read_png(tap.path("s.png")), read_png(held.path("s.png"))) << "position " << p;
  }
}

TEST(MenuBar, PressOnTheFrameEdgeStartsNoChoice) {
  HeadlessRun run = run_headless("click 56 72\ntext t.txt\nclick 184 88\ntext u.txt\n");
  EXPECT_EQ(labels_row(run, "t.txt"), kMainBar);
  EXPECT_EQ(labels_row(run, "u.txt"), kMainBar);
}

// While the button is held the highlight follows the pointer, the frame's right edge included;
// the choice is the button under the pointer at the release.
TEST(MenuBar, TrackingFollowsThePointerUntilTheRelease) {
  struct {
    std::string moves;
    std::string labels;
    std::vector<int> on;
  } cases[] = {
      {"move 56 72\n", kFlipBar, {0}},  // the wider test keeps button 0
      {"move 96 72\n", kComposeBar, {1}},
      {"move 60 72\n", kMainBar, {}},  // the gap ends the choice at once
      {"move 32 90\nmove 160 72\n",
       kShiftBar,
       {2}},  // a held button carried back onto the bar chooses
  };
  for (auto& c : cases) {
    HeadlessRun run = run_headless("move 32 72\npress left\n" + c.moves +
                                   "release left\ntext t.txt\nscreenshot s.png\n");
    EXPECT_EQ(labels_row(run, "t.txt"), c.labels) << c.moves;
    EXPECT_EQ(highlighted(read_png(run.path("s.png"))), c.on) << c.moves;
  }
}

// A right press while a button is tracked chooses nothing and takes the highlight off; in a
// sub-menu it leaves the sub-menu.
TEST(MenuBar, RightPressWhileTracking) {
  const std::string off_the_bar = "press right\nmove 320 250\nrelease right\nrelease left\n";
  HeadlessRun main = run_headless("move 32 72\npress left\nmove 96 72\n" + off_the_bar +
                                  "text t.txt\nscreenshot s.png\n");
  EXPECT_EQ(labels_row(main, "t.txt"), kMainBar);
  EXPECT_EQ(highlighted(read_png(main.path("s.png"))), std::vector<int>{});
  HeadlessRun sub = run_headless(click_button(0) + "move 96 72\npress left\n" + off_the_bar +
                                 "text t.txt\nscreenshot s.png\n");
  EXPECT_EQ(labels_row(sub, "t.txt"), kMainBar);
  auto px = read_png(sub.path("s.png"));
  EXPECT_EQ(highlighted(px), std::vector<int>{});
  EXPECT_EQ(show(screen_grid(px, 360, 328)), show(empty_pattern())) << "白黒 ran";
}

// Coming back from the FILE screen and from the code-table screen shows the main screen as it
// was: palette, grid lines, dots, previews and every text cell.
TEST(MainScreen, ComesBackUnchangedFromTheOtherScreens) {
  const std::string look = "move 320 250\nscreenshot %.png\ntext %.txt\nattrs %.a\nstate %.st\n";
  auto outputs = [&](const std::string& name) {
    std::string s = look;
    for (size_t i; (i = s.find('%')) != std::string::npos;) s.replace(i, 1, name);
    return s;
  };
  struct {
    const char* name;
    std::string there_and_back;
  } cases[] = {
      {"file", click_button(9) + click_button(8)},
      {"code-table", click_button(4) + click_button(4)},
  };
  for (auto& c : cases) {
    HeadlessRun run = run_headless(paint(sample_pattern()) + outputs("before") + c.there_and_back +
                                   outputs("after"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(show(edit_grid_of(run, "before.png")), show(sample_pattern())) << c.name;
    EXPECT_TRUE(read_png(run.path("after.png")) == read_png(run.path("before.png"))) << c.name;
    for (const char* out : {".txt", ".a", ".st"})
      EXPECT_EQ(run.file(std::string("after") + out), run.file(std::string("before") + out))
          << c.name << " " << out;
  }
}

TEST(EditGrid, PaintingAtTheEdges) {
  struct {
    int x, y;
    int c, r;  // the cell set, or -1
  } cases[] = {
      {352, 112, 0, 0},  {367, 127, 0, 0},  {368, 128, 1, 1},  {607, 367, 15, 15},
      {352, 367, 0, 15}, {607, 112, 15, 0}, {608, 200, -1, 0}, {400, 368, -1, 0},
      {351, 200, -1, 0}, {400, 111, -1, 0},
  };
  for (auto& c : cases) {
    HeadlessRun run = run_headless("click " + at(c.x, c.y) + "\nmove 320 250\nscreenshot s.png\n");
    Pattern want = c.c < 0 ? empty_pattern() : dots({{c.c, c.r}});
    EXPECT_EQ(show(edit_grid_of(run, "s.png")), show(want)) << "click at " << c.x << ", " << c.y;
  }
}

TEST(EditGrid, DraggingPaintsATrailAndTheRightButtonErases) {
  std::string script =
      "move 360 120\npress left\nmove 376 120\nmove 392 125\nmove 399 136\nmove 399 152\n"
      "release left\nmove 600 360\nscreenshot painted.png\n"
      "move 392 136\npress right\nmove 392 152\nrelease right\nscreenshot erased.png\n"
      "move 360 120\npress left\npress right\nrelease left\nrelease right\n"
      "screenshot both.png\n";
  HeadlessRun run = run_headless(script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(show(edit_grid_of(run, "painted.png")),
            show(dots({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}})));
  EXPECT_EQ(show(edit_grid_of(run, "erased.png")), show(dots({{0, 0}, {1, 0}, {2, 0}})));
  EXPECT_EQ(show(edit_grid_of(run, "both.png")), show(dots({{1, 0}, {2, 0}})));
}

TEST(EditGrid, TheReferenceGridDoesNotReact) {
  HeadlessRun run =
      run_headless("click 40 120\nclick 287 367\nrclick 100 200\nmove 320 200\nscreenshot s.png\n");
  auto got = read_png(run.path("s.png"));
  auto want = read_png(std::string(MIKERON_FIXTURES) + "/startup.png");
  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(got == want) << "the screen changed";
}

TEST(EditGrid, ThePreviewShowsThePatternAtItsRealSize) {
  Pattern p = sample_pattern();
  HeadlessRun run = run_headless(paint(p) + "move 320 250\nscreenshot s.png\n");
  auto px = read_png(run.path("s.png"));
  ASSERT_FALSE(px.empty());
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) {
      uint32_t want = palette_rgb(p[r][c] == '#' ? 4 : 0);
      ASSERT_EQ(pixel(px, 328 + c, 344 + r), want) << "preview " << c << ", " << r;
      // The whole dot square, not only its middle, and the grid lines untouched.
      ASSERT_EQ(pixel(px, 353 + 16 * c, 113 + 16 * r), want);
      ASSERT_EQ(pixel(px, 367 + 16 * c, 127 + 16 * r), want);
      ASSERT_EQ(pixel(px, 296 + c, 344 + r), palette_rgb(0)) << "reference preview";
    }
  EXPECT_EQ(pixel(px, 368, 200), palette_rgb(2));
  EXPECT_EQ(pixel(px, 400, 128), palette_rgb(2));
}

}  // namespace
