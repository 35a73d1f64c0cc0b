// SPDX-License-Identifier: MIT
// Where the 640 x 400 screen sits in a window of any size, and how window pixels map to it.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/gr.h"

// The picture's height before scaling: the screen's 400 lines, or 480 when it is stretched to
// the 4:3 proportions of the monitor the machine was made for.
inline int picture_height(bool aspect_4_3) {
  return aspect_4_3 ? GR_WIDTH * 3 / 4 : GR_HEIGHT;
}

// The largest whole scale whose picture fits an area (the display's usable area), at least 1.
inline int fitting_scale(int area_w, int area_h, bool aspect_4_3) {
  return std::max(1, std::min(area_w / GR_WIDTH, area_h / picture_height(aspect_4_3)));
}

// The screen's rectangle in window pixels, centred with black around it: the largest whole
// scale that fits, where its width is at least WHOLE_FILL_TENTHS / 10 of the largest picture in
// proportion that fits (half its area); else that largest picture, which the window draws by
// nearest pixels up to the next whole scale and then reduces smoothly, so that every dot is as
// large as the next to within a pixel. In a window smaller than the screen, shrunk in proportion.
struct ScreenFit {
  int x, y, w, h;
};

enum { WHOLE_FILL_TENTHS = 7 };

inline ScreenFit screen_fit(int win_w, int win_h, bool aspect_4_3 = false) {
  ScreenFit f;
  int ph = picture_height(aspect_4_3);
  int full_w = int(int64_t(win_h) * GR_WIDTH / ph);  // as high as the window
  if (full_w <= win_w) {
    f.w = full_w;
    f.h = win_h;
  } else {
    f.w = win_w;
    f.h = int(int64_t(win_w) * ph / GR_WIDTH);
  }
  int scale = std::min(win_w / GR_WIDTH, win_h / ph);
  if (scale >= 1 && 10 * GR_WIDTH * scale >= WHOLE_FILL_TENTHS * f.w) {
    f.w = GR_WIDTH * scale;
    f.h = ph * scale;
  }
  // A window squeezed to nothing still maps every pixel somewhere.
  f.w = std::max(f.w, 1);
  f.h = std::max(f.h, 1);
  f.x = std::max(win_w - f.w, 0) / 2;
  f.y = std::max(win_h - f.h, 0) / 2;
  return f;
}

// The whole scale the screen is shown at, or 0 where it is shown at another size.
inline int fit_whole_scale(const ScreenFit& f, bool aspect_4_3) {
  int scale = f.w / GR_WIDTH;
  bool whole = scale >= 1 && f.w == GR_WIDTH * scale && f.h == picture_height(aspect_4_3) * scale;
  return whole ? scale : 0;
}

// The window's picture at start, in real pixels, for the area it may take (the display's usable
// area less the window's borders): the one screen_fit gives, or the whole scale asked for.
// A scale too large for the area comes down to the largest that fits, put in *brought_down.
inline ScreenFit start_picture(int area_w, int area_h, bool aspect_4_3, int scale,
                               int* brought_down) {
  *brought_down = 0;
  if (scale <= 0) return screen_fit(area_w, area_h, aspect_4_3);
  int fits = fitting_scale(area_w, area_h, aspect_4_3);
  if (scale > fits) *brought_down = scale = fits;
  return {0, 0, GR_WIDTH * scale, picture_height(aspect_4_3) * scale};
}

inline bool screen_contains(const ScreenFit& f, int wx, int wy) {
  return wx >= f.x && wx < f.x + f.w && wy >= f.y && wy < f.y + f.h;
}

// The screen pixel that picture pixel d (0 to len - 1) of an axis shows, n screen pixels
// being spread over len: the nearest one to the picture pixel's middle, so that each is
// repeated as evenly as len allows.
inline int screen_pixel_of(int d, int n, int len) {
  return std::min(int((2 * int64_t(d) + 1) * n / (2 * int64_t(len))), n - 1);
}

// The first picture pixel that shows screen pixel i or a later one.
inline int first_picture_pixel(int i, int n, int len) {
  int64_t num = 2 * int64_t(i) * len - n;  // (2d + 1) n >= 2 i len
  return num <= 0 ? 0 : int((num + 2 * int64_t(n) - 1) / (2 * int64_t(n)));
}

// The screen line that picture line d shows; the window draws its lines by this.
inline int screen_line_of(const ScreenFit& f, int d) {
  return screen_pixel_of(d, GR_HEIGHT, f.h);
}

// A window pixel as the screen pixel under it; outside the screen, the nearest edge pixel.
inline void screen_from_window(const ScreenFit& f, int wx, int wy, int* x, int* y) {
  *x = screen_pixel_of(std::clamp(wx - f.x, 0, f.w - 1), GR_WIDTH, f.w);
  *y = screen_line_of(f, std::clamp(wy - f.y, 0, f.h - 1));
}

// The middle of the picture pixels that show screen pixel i; where the picture is shrunk so far
// that none shows it, the next one that shows a later pixel.
inline int picture_middle(int i, int n, int len) {
  int a = first_picture_pixel(i, n, len), b = first_picture_pixel(i + 1, n, len);
  return b > a ? (a + b - 1) / 2 : std::min(a, len - 1);
}

// The window pixel over a screen pixel, so that it maps back to the same pixel whenever the
// screen is shown at scale 1 or more.
inline void window_from_screen(const ScreenFit& f, int x, int y, int* wx, int* wy) {
  *wx = f.x + picture_middle(x, GR_WIDTH, f.w);
  *wy = f.y + picture_middle(y, GR_HEIGHT, f.h);
}

// The pointer moved by relative motion, in screen pixels with the fractions kept, so that
// slow motion on a large scale still adds up.
struct RelativePointer {
  double x, y;
};

inline RelativePointer relative_pointer_at(int x, int y) {
  return {x + 0.5, y + 0.5};
}

// Moves by (dx, dy) picture pixels of a screen shown as f, held inside the range x1-x2, y1-y2
// (held at an edge, motion back inside moves it at once); the pointer's pixel goes to *x, *y.
// True when the motion went past an edge of the whole screen.
inline bool relative_move(RelativePointer* p, const ScreenFit& f, int dx, int dy, int x1, int y1,
                          int x2, int y2, int* x, int* y) {
  p->x += double(dx) * int(GR_WIDTH) / f.w;
  p->y += double(dy) * int(GR_HEIGHT) / f.h;
  bool beyond = p->x < 0 || p->y < 0 || p->x >= int(GR_WIDTH) || p->y >= int(GR_HEIGHT);
  p->x = std::clamp(p->x, double(x1), x2 + 0.999);
  p->y = std::clamp(p->y, double(y1), y2 + 0.999);
  *x = int(p->x);
  *y = int(p->y);
  return beyond;
}
