// Where the 640 x 400 screen sits in a window of any size, and how window pixels map to it.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/gr.h"

// The screen's rectangle in window pixels: the largest integer scale that fits, centred with
// black around it; in a window smaller than the screen, shrunk in proportion.
struct ScreenFit {
  int x, y, w, h;
};

inline ScreenFit screen_fit(int win_w, int win_h) {
  ScreenFit f;
  int scale = std::min(win_w / GR_WIDTH, win_h / GR_HEIGHT);
  if (scale >= 1) {
    f.w = GR_WIDTH * scale;
    f.h = GR_HEIGHT * scale;
  } else if (win_w * GR_HEIGHT <= win_h * GR_WIDTH) {
    f.w = win_w;
    f.h = win_w * GR_HEIGHT / GR_WIDTH;
  } else {
    f.h = win_h;
    f.w = win_h * GR_WIDTH / GR_HEIGHT;
  }
  // A window squeezed to nothing still maps every pixel somewhere.
  f.w = std::max(f.w, 1);
  f.h = std::max(f.h, 1);
  f.x = std::max(win_w - f.w, 0) / 2;
  f.y = std::max(win_h - f.h, 0) / 2;
  return f;
}

inline bool screen_contains(const ScreenFit& f, int wx, int wy) {
  return wx >= f.x && wx < f.x + f.w && wy >= f.y && wy < f.y + f.h;
}

// A window pixel as the screen pixel under it; outside the screen, the nearest edge pixel.
inline void screen_from_window(const ScreenFit& f, int wx, int wy, int* x, int* y) {
  int dx = std::clamp(wx - f.x, 0, f.w - 1);
  int dy = std::clamp(wy - f.y, 0, f.h - 1);
  *x = std::min(int(int64_t(dx) * GR_WIDTH / f.w), GR_WIDTH - 1);
  *y = std::min(int(int64_t(dy) * GR_HEIGHT / f.h), GR_HEIGHT - 1);
}

// The window pixel at the centre of a screen pixel, so that it maps back to the same pixel
// whenever the screen is shown at scale 1 or more.
inline void window_from_screen(const ScreenFit& f, int x, int y, int* wx, int* wy) {
  *wx = f.x + int((2 * int64_t(x) + 1) * f.w / (2 * GR_WIDTH));
  *wy = f.y + int((2 * int64_t(y) + 1) * f.h / (2 * GR_HEIGHT));
}
