// SPDX-License-Identifier: MIT
// The graphics plane: lines, rectangles, the fill mask, pages, palette and the PNG of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/frame.h"
#include "platform/gr.h"
#include "platform/ms.h"
#include "platform/tx.h"
#include "tests/support/headless.h"

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// The pixels of the active page that are not colour 0.
static Pixels drawn() {
  Pixels p;
  for (int y = 0; y < GR_HEIGHT; y++)
    for (int x = 0; x < GR_WIDTH; x++)
      if (Gr.page[Gr.active][y][x]) p.insert({x, y});
  return p;
}

static Pixels box(int x1, int y1, int x2, int y2) {
  Pixels p;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) p.insert({x, y});
  return p;
}

// Corners are inserted twice and kept once by the set: outline(2, 3, 6, 8) is 5 across and 6 down,
// so 2 * 5 + 2 * 6 - 4 = 18 pixels.
static Pixels outline(int x1, int y1, int x2, int y2) {
  Pixels p;
  for (int x = x1; x <= x2; x++) p.insert({x, y1}), p.insert({x, y2});
  for (int y = y1; y <= y2; y++) p.insert({x1, y}), p.insert({x2, y});
  return p;
}

class Graphics : public testing::Test {
 protected:
  // Gr, Tx and Ms are globals that outlive a test, so each test starts from power-on. Tx.display
  // is cleared after tx_power_on so that the power-on cannot undo it.
  void SetUp() override {
    gr_power_on();
    tx_power_on();
    ms_power_on(true);
    Tx.display = false;  // these tests look at the graphics alone
    gr_set_color(5);
  }
  // One 0xRRGGBB value a pixel, row by row: (x, y) is at y * GR_WIDTH + x.
  std::vector<uint32_t> frame = std::vector<uint32_t>(GR_WIDTH * GR_HEIGHT);
};

// Clipping drops pixels but must not bend the line: (637, 398) to (660, 421) runs at 45 degrees,
// so its third pixel would be (639, 400), one row below the last, and two remain.
TEST_F(Graphics, LinesIncludeBothEndsAndStayOnTheScreen) {
  const struct {
    int x1, y1, x2, y2;
    Pixels expected;
  } cases[] = {
      {10, 5, 14, 5, box(10, 5, 14, 5)},
      {14, 5, 10, 5, box(10, 5, 14, 5)},
      {7, 20, 7, 11, box(7, 11, 7, 20)},
      {3, 3, 3, 3, {{3, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {-10, -10, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      // off the right edge: nothing wraps into the next row
      {636, 9, 700, 9, box(636, 9, 639, 9)},
      {637, 398, 660, 421, {{637, 398}, {638, 399}}},
      {-5, -5, -1, -100, {}},
  };
  for (const auto& c : cases) {
    // Power-on wipes the page and sets the colour back to 0, so the colour is set again; a line in
    // colour 0 would be invisible to drawn().
    gr_power_on();
    gr_set_color(5);
    gr_move_to(c.x1, c.y1);
    gr_line_to(c.x2, c.y2);
    EXPECT_EQ(c.expected, drawn()) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

// A slanted line: one pixel per step along its long axis, each within half a pixel of the
// true line, and connected.
TEST_F(Graphics, SlantedLinesFollowTheTrueLine) {
  const int ends[][4] = {{0, 0, 9, 3}, {20, 30, 5, 40}, {100, 100, 103, 120}, {50, 10, 40, 0}};
  for (const auto& e : ends) {
    gr_power_on();
    gr_set_color(1);
    gr_move_to(e[0], e[1]);
    gr_line_to(e[2], e[3]);
    Pixels p = drawn();
    int dx = e[2] - e[0], dy = e[3] - e[1];
    // The ends cover both long axes and a tie, which counts as x: (50, 10) to (40, 0) has 10 steps
    // either way and so 11 pixels.
    bool x_major = std::abs(dx) >= std::abs(dy);
    int steps = x_major ? std::abs(dx) : std::abs(dy);
    EXPECT_EQ(size_t(steps + 1), p.size());
    EXPECT_TRUE(p.count({e[0], e[1]}) && p.count({e[2], e[3]}));
    for (auto [x, y] : p) {
      // The distance is measured along the short axis. For (0, 0) to (9, 3) at x = 4 the true y is
      // 4 * 3 / 9 = 1.33, so 1 passes and 2 does not. The divisor is the longer extent, which is
      // not 0 as the ends differ.
      double off = x_major ? y - (e[1] + double(x - e[0]) * dy / dx)
                           : x - (e[0] + double(y - e[1]) * dx / dy);
      EXPECT_LE(std::fabs(off), 0.5) << x << "," << y;
      bool neighbour = p.size() == 1;
      for (int ny = y - 1; ny <= y + 1; ny++)
        for (int nx = x - 1; nx <= x + 1; nx++)
          if ((nx != x || ny != y) && p.count({nx, ny})) neighbour = true;
      EXPECT_TRUE(neighbour) << x << "," << y;
    }
  }
}

TEST_F(Graphics, LineToMovesTheCurrentPosition) {
  gr_move_to(2, 2);
  gr_line_to(6, 2);
  gr_line_to(6, 5);
  Pixels expected = box(2, 2, 6, 2);
  for (int y = 2; y <= 5; y++) expected.insert({6, y});
  EXPECT_EQ(expected, drawn());
  EXPECT_EQ(6, Gr.x);
  EXPECT_EQ(5, Gr.y);
}

// Mode 2 gives the outline, 3 the filled box, and 7, the one other number tried, draws nothing. An
// outline that runs off the screen is cut there, not closed along the screen's edge.
TEST_F(Graphics, RectanglesAreInclusiveInAnyCornerOrder) {
  const struct {
    int mode, x1, y1, x2, y2;
    Pixels expected;
  } cases[] = {
      {2, 2, 3, 6, 8, outline(2, 3, 6, 8)},
      {2, 6, 8, 2, 3, outline(2, 3, 6, 8)},
      {2, 6, 3, 2, 8, outline(2, 3, 6, 8)},
      {3, 2, 3, 6, 8, box(2, 3, 6, 8)},
      {3, 6, 8, 2, 3, box(2, 3, 6, 8)},
      {3, 4, 4, 4, 4, {{4, 4}}},
      {2, 4, 4, 4, 4, {{4, 4}}},
      {3, 630, 390, 700, 500, box(630, 390, 639, 399)},
      {3, -3, -3, 1, 0, box(0, 0, 1, 0)},
      // only the top and left edges fall on the screen
      {2, 635, 395, 645, 405,
       [] {
         Pixels p = box(635, 395, 639, 395);
         p.merge(box(635, 395, 635, 399));
         return p;
       }()},
      {7, 2, 3, 6, 8, {}},
  };
  for (const auto& c : cases) {
    gr_power_on();
    gr_set_color(9);
    gr_rectangle(c.mode, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(c.expected, drawn())
        << "mode " << c.mode << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

// The mask is tied to the screen, not to the rectangle: a rectangle that starts at an odd place
// shows the same dots there as one drawn over the whole screen. Clear mask bits keep the pixel.
TEST_F(Graphics, TheFillMaskIsAlignedToTheScreenAndKeepsClearDots) {
  const uint8_t mask[8] = {0xF0, 0x01, 0x80, 0x3C, 0x00, 0xFF, 0xA5, 0x42};
  gr_set_color(7);
  // The background has to go down before the mask is set, while the mask is still the solid one
  // from power-on.
  gr_rectangle(3, 0, 0, 639, 399);
  gr_set_fill_mask(mask);
  gr_set_color(2);
  gr_rectangle(3, 13, 21, 42, 37);
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 60; x++) {
      bool inside = x >= 13 && x <= 42 && y >= 21 && y <= 37;
      // Row y & 7 of the mask, high bit leftmost. In row 24, mask[0] is 0xF0, so x = 16 to 19 turn
      // to 2 while x = 20, testing 0x08, keeps 7.
      bool bit = mask[y & 7] & (0x80 >> (x & 7));
      ASSERT_EQ(inside && bit ? 2 : 7, Gr.page[0][y][x]) << x << "," << y;
    }
  const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  gr_set_fill_mask(solid);
  gr_rectangle(3, 13, 21, 42, 37);
  // The box is 30 by 17, so 510 dots of colour 2 are expected on the page, those of the masked
  // pass included.
  EXPECT_EQ(box(13, 21, 42, 37).size(),
            size_t(std::count(&Gr.page[0][0][0], &Gr.page[0][0][0] + GR_WIDTH * GR_HEIGHT, 2)));
}

TEST_F(Graphics, MaskDoesNotAffectOutlinesOrLines) {
  const uint8_t none[8] = {};
  gr_set_fill_mask(none);
  gr_rectangle(2, 10, 10, 20, 20);
  gr_move_to(0, 30);
  gr_line_to(9, 30);
  Pixels expected = outline(10, 10, 20, 20);
  expected.merge(box(0, 30, 9, 30));
  EXPECT_EQ(expected, drawn());
  gr_rectangle(3, 30, 30, 40, 40);
  EXPECT_EQ(expected, drawn());
}

TEST_F(Graphics, PagesAreDrawnAndShownSeparately) {
  gr_set_active_page(1);
  gr_clear(4);
  gr_set_color(6);
  gr_rectangle(3, 0, 0, 9, 9);
  gr_set_active_page(0);
  EXPECT_TRUE(drawn().empty());   // page 0 untouched
  gr_remap_palette(4, 0x000F00);  // green
  gr_remap_palette(6, 0x00000F);  // red
  frame_compose(frame.data(), true, false);
  EXPECT_EQ(0x000000u, frame[200 * GR_WIDTH + 320]);  // visual page 0: colour 0, black
  gr_set_visual_page(1);
  frame_compose(frame.data(), true, false);
  EXPECT_EQ(0xFF0000u, frame[5 * GR_WIDTH + 5]);
  // Outside the 10 by 10 square, so this is the clear colour, 4; (5, 5) above is inside it and
  // shows 6.
  EXPECT_EQ(0x00FF00u, frame[200 * GR_WIDTH + 320]);
  gr_set_visual_page(2);  // no such page: nothing changes
  gr_set_active_page(-1);
  EXPECT_EQ(1, Gr.visual);
  EXPECT_EQ(0, Gr.active);
}

TEST_F(Graphics, ClearFillsTheActivePageAndEmptiesTheText) {
  Tx.display = true;
  tx_set_attr(0x41);
  tx_locate(10, 3);
  tx_puts("abc");
  // Clearing also homes the text cursor and gives the cells attribute 0xE1, not the 0x41 set
  // above.
  gr_clear(3);
  for (int y : {0, 199, 399})
    for (int x : {0, 320, 639}) EXPECT_EQ(3, Gr.page[0][y][x]);
  EXPECT_EQ(0, Tx.col);
  EXPECT_EQ(0, Tx.row);
  for (int c = 10; c < 13; c++) {
    EXPECT_EQ(' ', Tx.cell[3][c].code);
    EXPECT_EQ(0xE1, Tx.cell[3][c].attr);
  }
}

// Red is the low byte of a palette value but the high byte of a frame pixel, and each 4-bit
// component has its digit repeated: 0x0A0B0C has blue A, green B, red C and shows as 0xCCBBAA.
TEST_F(Graphics, PaletteComponentsAreShownTimesSeventeen) {
  const struct {
    uint32_t bbggrr, rgb;
  } cases[] = {
      {0x000000, 0x000000}, {0x0F0F0F, 0xFFFFFF}, {0x00000F, 0xFF0000}, {0x000F00, 0x00FF00},
      {0x0F0000, 0x0000FF}, {0x040000, 0x000044}, {0x0A0B0C, 0xCCBBAA}, {0x010203, 0x332211},
  };
  for (const auto& c : cases) {
    gr_power_on();
    Tx.display = false;
    gr_remap_palette(0, c.bbggrr);
    frame_compose(frame.data(), true, false);
    EXPECT_EQ(c.rgb, frame[0]) << std::hex << c.bbggrr;
    EXPECT_EQ(screen_rgb(c.bbggrr), frame[GR_WIDTH * GR_HEIGHT - 1]);
  }
}

TEST_F(Graphics, WholePaletteAndItsBounds) {
  uint32_t all[16];
  for (int i = 0; i < 16; i++) all[i] = uint32_t(i) << 16 | uint32_t(15 - i) << 8 | uint32_t(i);
  gr_remap_all_palette(all);
  for (int i = 0; i < 16; i++) EXPECT_EQ(all[i], Gr.palette[i]);
  for (int i = 0; i < 16; i++) {
    // Each colour gets an 8 by 8 square, sampled below at its column 4, row 3, away from the
    // edges.
    gr_set_color(i);
    gr_rectangle(3, i * 8, 0, i * 8 + 7, 7);
  }
  frame_compose(frame.data(), true, false);
  for (int i = 0; i < 16; i++) EXPECT_EQ(screen_rgb(all[i]), frame[3 * GR_WIDTH + i * 8 + 4]);
  gr_remap_palette(16, 0x0F0F0F);  // no such entry
  gr_remap_palette(-1, 0x0F0F0F);
  for (int i = 0; i < 16; i++) EXPECT_EQ(all[i], Gr.palette[i]);
  gr_remap_palette(2, 0xFFFFFF);  // only four bits a component
  EXPECT_EQ(0x0F0F0Fu, Gr.palette[2]);
}

TEST_F(Graphics, DisplayOffShowsBlackAndModeTurnsTextOff) {
  // Entry 0 is made white, so that black can come from the display being off and not from an empty
  // page.
  gr_remap_palette(0, 0x0F0F0F);
  gr_display(0);
  frame_compose(frame.data(), true, false);
  EXPECT_EQ(0u, frame[0]);
  EXPECT_EQ(0u, frame[GR_WIDTH * GR_HEIGHT - 1]);
  gr_display(1);
  frame_compose(frame.data(), true, false);
  EXPECT_EQ(0xFFFFFFu, frame[0]);
  Tx.display = true;
  gr_set_mode(0x65);
  EXPECT_FALSE(Tx.display);
  EXPECT_EQ(0x65, Gr.mode);
}

TEST_F(Graphics, PowerOnState) {
  // The active page, a palette entry and page 1 are changed first, so that the values checked for
  // them below must come from gr_power_on.
  gr_set_active_page(1);
  gr_rectangle(3, 0, 0, 5, 5);
  gr_remap_palette(3, 0x0F0F0F);
  gr_power_on();
  EXPECT_EQ(0, Gr.active);
  EXPECT_EQ(0, Gr.visual);
  EXPECT_TRUE(Gr.display);
  EXPECT_EQ(0, Gr.colour);
  for (uint32_t c : Gr.palette) EXPECT_EQ(0u, c);
  for (uint8_t m : Gr.fill_mask) EXPECT_EQ(0xFF, m);
  EXPECT_EQ(0, Gr.page[1][0][0]);
}

TEST_F(Graphics, AFrameSurvivesThePngRoundTrip) {
  for (int i = 0; i < 16; i++)
    gr_remap_palette(i, uint32_t(i) | uint32_t(i) << 8 | uint32_t(15 - i) << 16);
  // Each row is shifted by 7 against the one above, and red and blue run opposite ways through the
  // palette, so a row out of place by one or exchanged components would not compare equal. Pixel
  // (4, 2) gets 1 + 14 = 15.
  for (int y = 0; y < GR_HEIGHT; y++)
    for (int x = 0; x < GR_WIDTH; x++) Gr.page[0][y][x] = uint8_t((x / 3 + y * 7) & 15);
  frame_compose(frame.data(), true, false);
  std::string path = make_temp_dir() + "/f.png";
  ASSERT_EQ(0, png_write_frame(path.c_str(), frame.data()));
  int w = 0, h = 0;
  std::vector<uint32_t> back = read_png(path, &w, &h);
  EXPECT_EQ(GR_WIDTH, w);
  EXPECT_EQ(GR_HEIGHT, h);
  EXPECT_EQ(frame, back);
  EXPECT_EQ(-1, png_write_frame((make_temp_dir() + "/no/such/dir/f.png").c_str(), frame.data()));
}
