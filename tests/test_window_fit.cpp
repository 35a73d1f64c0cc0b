// Where the window shows the screen, and how its pixels map back to the machine's pointer.
#include <gtest/gtest.h>

#include "frontends/fe_window_fit.h"

struct FitCase {
  int win_w, win_h;
  int x, y, w, h;
};

TEST(WindowFit, LargestIntegerScaleCentredOrProportionalShrink) {
  const FitCase cases[] = {
      {1280, 800, 0, 0, 1280, 800},       // the window as it opens: scale 2, no border
      {640, 400, 0, 0, 640, 400},         // scale 1
      {1920, 1080, 320, 140, 1280, 800},  // scale 2 boxed in, not stretched to 1728 x 1080
      {1279, 800, 319, 200, 640, 400},    // a pixel too narrow for scale 2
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
    // The screen keeps its proportions and stays inside the window.
    EXPECT_EQ(f.w * GR_HEIGHT / GR_WIDTH, f.h);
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
  for (auto [w, h] : {std::pair{640, 400}, {1280, 800}, {1920, 1080}, {2560, 1600}, {700, 500}}) {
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
