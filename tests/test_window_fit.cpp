// SPDX-License-Identifier: MIT
// Where the window shows the screen, and how its pixels map back to the machine's pointer.
#include <gtest/gtest.h>

#include <vector>

#include "frontends/fe_window_fit.h"

struct FitCase {
  int win_w, win_h;
  int x, y, w, h;
};

// A whole scale where it fills at least 0.7 of the width the picture could have (half its area),
// else the largest picture in proportion that fits: sharp, and reduced from the next scale up.
TEST(WindowFit, LargestIntegerScaleCentredOrProportionalShrink) {
  const FitCase cases[] = {
      {1280, 800, 0, 0, 1280, 800},       // the window as it opens: scale 2, no border
      {640, 400, 0, 0, 640, 400},         // scale 1
      {1920, 1080, 320, 140, 1280, 800},  // scale 2 boxed in, not stretched to 1728 x 1080
      {1279, 800, 0, 0, 1279, 799},       // a pixel too narrow for scale 2: scale 1 is too small
      {1228, 768, 0, 0, 1228, 768},       // the window a 1366 x 768 laptop opens, filled
      {1366, 768, 69, 0, 1228, 768},      // that laptop at full screen
      {1000, 625, 0, 0, 1000, 625},       // scale 1 would fill only 0.64 of it
      {900, 500, 130, 50, 640, 400},      // scale 1 fills 0.8 of the 800 x 500 that fits
      {1400, 1000, 60, 100, 1280, 800},   // scale 2 fills 0.91 of 1400 x 875
      {2000, 800, 360, 0, 1280, 800},     // wide: bars left and right
      {1280, 2000, 0, 600, 1280, 800},    // tall: bars above and below
      {320, 400, 0, 100, 320, 200},       // smaller than the screen: shrunk in proportion
      {640, 100, 240, 0, 160, 100},
      {0, 0, 0, 0, 1, 1},  // minimised to nothing: still a valid rectangle
  };
  for (const FitCase& c : cases) {
    ScreenFit f = screen_fit(c.win_w, c.win_h);
    SCOPED_TRACE(testing::Message() << c.win_w << " x " << c.win_h);
    EXPECT_EQ(f.x, c.x);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.w, c.w);
    EXPECT_EQ(f.h, c.h);
    if (c.win_w == 0) continue;
    // The screen keeps its proportions to within a pixel and stays inside the window.
    EXPECT_NEAR(f.w * double(int(GR_HEIGHT)) / int(GR_WIDTH), f.h, 1.0);
    EXPECT_LE(f.x + f.w, c.win_w);
    EXPECT_LE(f.y + f.h, c.win_h);
  }
}

TEST(WindowFit, WindowPixelsMapToTheScreenThroughTheLetterbox) {
  ScreenFit f = screen_fit(1920, 1080);  // scale 2 at (320, 140)
  int x, y;
  screen_from_window(f, 320, 140, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  screen_from_window(f, 321, 141, &x, &y);  // still inside screen pixel (0, 0)
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  screen_from_window(f, 322, 142, &x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  screen_from_window(f, 1599, 939, &x, &y);  // the last window pixel of the screen
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 399);
  // Over the black border the pointer stays at the nearest edge, never outside 640 x 400.
  EXPECT_FALSE(screen_contains(f, 10, 10));
  screen_from_window(f, 10, 10, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  screen_from_window(f, 1919, 1079, &x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 399);
  screen_from_window(f, -50, 5000, &x, &y);  // captured motion outside the window
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 399);
  EXPECT_TRUE(screen_contains(f, 320, 140));
  EXPECT_FALSE(screen_contains(f, 1600, 500));
}

TEST(WindowFit, WarpedPointerMapsBackToTheSamePixel) {
  // ms_set_pos warps the host cursor; the motion it causes must not move the pointer again.
  for (auto [w, h] : {std::pair{640, 400},
                      {1280, 800},
                      {1920, 1080},
                      {2560, 1600},
                      {700, 500},
                      {1228, 768},
                      {1279, 800},
                      {1000, 625},
                      {1707, 1067}}) {
    ScreenFit f = screen_fit(w, h);
    for (auto [px, py] : {std::pair{0, 0}, {639, 399}, {320, 200}, {1, 398}, {77, 13}}) {
      int wx, wy, x, y;
      window_from_screen(f, px, py, &wx, &wy);
      EXPECT_TRUE(screen_contains(f, wx, wy));
      screen_from_window(f, wx, wy, &x, &y);
      EXPECT_EQ(x, px) << w << " x " << h;
      EXPECT_EQ(y, py) << w << " x " << h;
    }
  }
  // Shrunk, a window pixel covers two screen pixels; the warp still lands on the screen.
  ScreenFit small = screen_fit(320, 200);
  int wx, wy;
  window_from_screen(small, 639, 399, &wx, &wy);
  EXPECT_TRUE(screen_contains(small, wx, wy));
}

TEST(WindowFit, StartScaleIsTheLargestWholeScaleThatFitsTheDisplay) {
  const struct {
    int area_w, area_h;
    bool aspect;
    int scale;
  } cases[] = {
      {1366, 768, false, 1},   // a laptop: 1280 x 800 would not fit
      {1366, 740, false, 1},   // the same less a panel
      {1920, 1080, false, 2},  // 1280 x 800
      {1920, 1040, false, 2}, {2560, 1440, false, 3}, {3840, 2160, false, 5},  // 3200 x 2000
      {1279, 4000, false, 1},                         // narrow: the width decides
      {600, 300, false, 1},                           // smaller than the screen: still 1
      {0, 0, false, 1},                               // no display reported
      {1366, 768, true, 1},                           // 4:3 pictures are 640 x 480 a scale
      {1920, 1080, true, 2},                          // 1280 x 960
      {1920, 959, true, 1},   {3840, 2160, true, 4},  // 2560 x 1920; 5 would be 3200 x 2400
  };
  for (const auto& c : cases)
    EXPECT_EQ(fitting_scale(c.area_w, c.area_h, c.aspect), c.scale)
        << c.area_w << " x " << c.area_h << (c.aspect ? " 4:3" : "");
}

// The window opens at the picture screen_fit gives for the area it may take, so that the window
// and the picture are one; --scale N opens at N where N fits, else at the largest that does.
TEST(WindowFit, TheStartPictureFillsTheAreaOrTakesTheWholeScaleAsked) {
  const struct {
    int area_w, area_h;
    bool aspect;
    int scale;  // --scale, 0 for none
    int w, h, brought_down;
  } cases[] = {
      {1366, 768, false, 0, 1228, 768, 0},   // a laptop, without a window manager
      {1366, 743, false, 0, 1188, 743, 0},   // the same less a title bar
      {1024, 576, false, 0, 921, 576, 0},    // a netbook less its panel and title bar
      {1920, 1040, false, 0, 1280, 800, 0},  // 1080p less a panel: scale 2 fills 0.77
      {1400, 1000, false, 0, 1280, 800, 0},
      {2560, 1400, false, 0, 1920, 1200, 0},
      {3840, 2100, false, 0, 3200, 2000, 0},  // 4K: scale 5
      {1366, 768, true, 0, 1024, 768, 0},     // 4:3 on the laptop
      {1920, 1040, true, 0, 1280, 960, 0},
      {1366, 768, false, 1, 640, 400, 0},     // --scale 1 fits: exact
      {2000, 1300, false, 3, 1920, 1200, 0},  // --scale 3 fits
      {1366, 768, false, 3, 640, 400, 1},     // --scale 3 does not fit: 1, said
      {1920, 1040, false, 3, 1280, 800, 2},
      {1920, 1040, true, 2, 1280, 960, 0},
      {1366, 768, true, 2, 640, 480, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area_w << " x " << c.area_h << (c.aspect ? " 4:3" : "")
                                    << " --scale " << c.scale);
    int down = -1;
    ScreenFit p = start_picture(c.area_w, c.area_h, c.aspect, c.scale, &down);
    EXPECT_EQ(p.w, c.w);
    EXPECT_EQ(p.h, c.h);
    EXPECT_EQ(down, c.brought_down);
    // A window of that size shows the picture filling it.
    ScreenFit in = screen_fit(p.w, p.h, c.aspect);
    EXPECT_EQ(in.x, 0);
    EXPECT_EQ(in.y, 0);
    EXPECT_EQ(in.w, p.w);
    EXPECT_EQ(in.h, p.h);
    bool whole = p.w % GR_WIDTH == 0 && p.w / GR_WIDTH * picture_height(c.aspect) == p.h;
    EXPECT_EQ(fit_whole_scale(in, c.aspect), whole ? p.w / GR_WIDTH : 0);
    EXPECT_LE(p.w, std::max(c.area_w, int(GR_WIDTH)));
    EXPECT_LE(p.h, std::max(c.area_h, picture_height(c.aspect)));
  }
}

TEST(WindowFit, FourThreeStretchesTheLinesOnAWholeScale) {
  const FitCase cases[] = {
      {640, 480, 0, 0, 640, 480},       {1280, 960, 0, 0, 1280, 960},
      {1920, 1080, 320, 60, 1280, 960},  // scale 2 boxed in
      {1280, 800, 107, 0, 1066, 800},    // the plain scale-2 window: 1066 x 800, not scale 1
      {1920, 960, 320, 0, 1280, 960},    // scale 2 fills 1280 x 960 exactly
      {320, 480, 0, 120, 320, 240},      // shrunk, still 4:3
  };
  for (const FitCase& c : cases) {
    ScreenFit f = screen_fit(c.win_w, c.win_h, true);
    SCOPED_TRACE(testing::Message() << c.win_w << " x " << c.win_h);
    EXPECT_EQ(f.x, c.x);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.w, c.w);
    EXPECT_EQ(f.h, c.h);
  }
  for (int scale = 1; scale <= 6; scale++) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    ScreenFit f = screen_fit(640 * scale, 480 * scale, true);
    // Every line of the screen is shown, in order, 1.2 x scale times rounded down or up.
    std::vector<int> shown(GR_HEIGHT);
    int last = 0;
    for (int d = 0; d < f.h; d++) {
      int line = screen_line_of(f, d);
      ASSERT_GE(line, last);
      ASSERT_LE(line, last + 1);
      last = line;
      shown[line]++;
    }
    EXPECT_EQ(last, GR_HEIGHT - 1);
    int low = 6 * scale / 5, high = (6 * scale + 4) / 5;
    for (int y = 0; y < GR_HEIGHT; y++) {
      EXPECT_TRUE(shown[y] == low || shown[y] == high) << "line " << y << ": " << shown[y];
      // Repeated evenly: the pattern comes round every five lines.
      if (y >= 5) {
        EXPECT_EQ(shown[y], shown[y - 5]) << "line " << y;
      }
    }
  }
  // At scale 1, the lines shown twice are one in five.
  ScreenFit one = screen_fit(640, 480, true);
  int doubled = 0;
  for (int d = 1; d < one.h; d++) doubled += screen_line_of(one, d) == screen_line_of(one, d - 1);
  EXPECT_EQ(doubled, 80);
}

TEST(WindowFit, WarpedPointerMapsBackAtFourThree) {
  for (auto [w, h] : {std::pair{640, 480}, {1280, 960}, {1920, 1080}, {3200, 2400}, {700, 500}}) {
    ScreenFit f = screen_fit(w, h, true);
    for (int py = 0; py < GR_HEIGHT; py++)
      for (int px : {0, 1, 319, 639}) {
        int wx, wy, x, y;
        window_from_screen(f, px, py, &wx, &wy);
        ASSERT_TRUE(screen_contains(f, wx, wy));
        screen_from_window(f, wx, wy, &x, &y);
        ASSERT_EQ(x, px) << w << " x " << h;
        ASSERT_EQ(y, py) << w << " x " << h;
      }
  }
}

TEST(WindowFit, RelativeMotionAddsUpAndKeepsToTheRange) {
  ScreenFit f = screen_fit(1280, 800);  // scale 2
  RelativePointer p = relative_pointer_at(100, 100);
  int x, y;
  // One picture pixel is half a screen pixel: two make one.
  EXPECT_FALSE(relative_move(&p, f, 1, 1, 0, 0, 639, 399, &x, &y));
  EXPECT_EQ(x, 101);  // from the middle of pixel 100
  EXPECT_EQ(y, 101);
  EXPECT_FALSE(relative_move(&p, f, -1, -1, 0, 0, 639, 399, &x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  EXPECT_FALSE(relative_move(&p, f, 20, -10, 0, 0, 639, 399, &x, &y));
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 95);
  // Held in the range of a pick; pushed past its edge, back inside at once.
  p = relative_pointer_at(40, 120);
  EXPECT_FALSE(relative_move(&p, f, -20, -20, 32, 112, 287, 367, &x, &y));
  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 112);
  EXPECT_FALSE(relative_move(&p, f, 2, 4, 32, 112, 287, 367, &x, &y));
  EXPECT_EQ(x, 33);
  EXPECT_EQ(y, 114);
  EXPECT_FALSE(relative_move(&p, f, 600, 540, 32, 112, 287, 367, &x, &y));
  EXPECT_EQ(x, 287);
  EXPECT_EQ(y, 367);
  // Past an edge of the whole screen: the motion says so.
  p = relative_pointer_at(639, 200);
  EXPECT_TRUE(relative_move(&p, f, 2, 0, 0, 0, 639, 399, &x, &y));
  EXPECT_EQ(x, 639);
  p = relative_pointer_at(5, 0);
  EXPECT_TRUE(relative_move(&p, f, 0, -2, 0, 0, 639, 399, &x, &y));
  EXPECT_EQ(y, 0);
  // At 4:3 a picture line is 400 / 480 of a screen line.
  ScreenFit tall = screen_fit(640, 480, true);
  p = relative_pointer_at(0, 0);
  relative_move(&p, tall, 0, 6, 0, 0, 639, 399, &x, &y);
  EXPECT_EQ(y, 5);
}

TEST(WindowFit, FirstPicturePixelIsWhereEachScreenPixelBegins) {
  for (int len : {160, 400, 480, 640, 800, 960, 1200, 1280, 1366, 2400}) {
    for (int n : {400, 640}) {
      int d = 0;
      for (int i = 0; i <= n; i++) {
        while (d < len && screen_pixel_of(d, n, len) < i) d++;
        // d is now the first picture pixel that shows i or later (len where none does).
        int first = first_picture_pixel(i, n, len);
        ASSERT_EQ(std::min(first, len), d) << n << " over " << len << ", pixel " << i;
      }
    }
  }
}
