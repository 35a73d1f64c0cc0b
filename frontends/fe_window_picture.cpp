// SPDX-License-Identifier: MIT
// The window's picture: the composed screen scaled by nearest pixels into the window's surface,
// between whole scales reduced smoothly from the next one up.
#include "frontends/fe_window_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/frame.h"
#include "platform/gr.h"

static SDL_Window* Win;
static bool Aspect;
static uint32_t Frame[GR_WIDTH * GR_HEIGHT];  // the screen as last composed
static bool LineChanged[GR_HEIGHT];           // lines that the last compose changed
static bool Unshown[GR_HEIGHT];               // lines composed since the last present
static SDL_Surface* FrameSurface;             // Frame, for SDL's own scaling
static SDL_Surface* Enlarged;                 // between whole scales: the next one up

bool picture_start(SDL_Window* win, bool aspect_4_3) {
  Win = win;
  Aspect = aspect_4_3;
  FrameSurface = SDL_CreateRGBSurfaceWithFormatFrom(Frame, GR_WIDTH, GR_HEIGHT, 32, GR_WIDTH * 4,
                                                    SDL_PIXELFORMAT_XRGB8888);
  if (!FrameSurface) return false;
  SDL_SetSurfaceBlendMode(FrameSurface, SDL_BLENDMODE_NONE);
  return true;
}

static void drawable_size(int* w, int* h) {
  SDL_GetWindowSizeInPixels(Win, w, h);
}

ScreenFit picture_fit() {
  int w = 0, h = 0;
  drawable_size(&w, &h);
  return screen_fit(w, h, Aspect);
}

void picture_from_window(int wx, int wy, int* px, int* py) {
  int w = 1, h = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(Win, &w, &h);
  drawable_size(&dw, &dh);
  *px = w > 0 && dw != w ? int(int64_t(wx) * dw / w) : wx;
  *py = h > 0 && dh != h ? int(int64_t(wy) * dh / h) : wy;
}

void window_from_picture(int px, int py, int* wx, int* wy) {
  int w = 1, h = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(Win, &w, &h);
  drawable_size(&dw, &dh);
  *wx = dw > 0 && dw != w ? int(int64_t(px) * w / dw) : px;
  *wy = dh > 0 && dh != h ? int(int64_t(py) * h / dh) : py;
}

bool picture_compose(bool blink_on) {
  frame_compose_changes(Frame, blink_on, true, LineChanged);
  bool any = false;
  for (int y = 0; y < GR_HEIGHT; y++) {
    Unshown[y] = Unshown[y] || LineChanged[y];
    any = any || Unshown[y];
  }
  return any;
}

// One screen line at a whole scale; scale 2, the usual one, two pixels to a store.
static void widen(uint32_t* out, const uint32_t* in, int scale) {
  if (scale == 1) {
    std::memcpy(out, in, GR_WIDTH * sizeof(uint32_t));
  } else if (scale == 2) {
    for (int x = 0; x < GR_WIDTH; x++) {
      uint64_t two = uint64_t(in[x]) * 0x100000001u;
      std::memcpy(out + 2 * x, &two, sizeof two);
    }
  } else {
    for (int x = 0; x < GR_WIDTH; x++)
      for (int k = 0; k < scale; k++) *out++ = in[x];
  }
}

// Picture lines d0 to d1 from the frame, at a whole horizontal scale: each screen line is
// widened once and its repeats copied, the line each picture line shows being the one that
// the pointer maps it to.
static void scale_lines(SDL_Surface* ws, const ScreenFit& f, int d0, int d1) {
  int scale = f.w / GR_WIDTH;
  uint8_t* pixels = static_cast<uint8_t*>(ws->pixels);
  const uint32_t* widened = nullptr;
  int widened_line = -1;
  for (int d = d0; d <= d1; d++) {
    uint32_t* out = reinterpret_cast<uint32_t*>(pixels + size_t(f.y + d) * ws->pitch) + f.x;
    int line = screen_line_of(f, d);
    if (line == widened_line) {
      std::memcpy(out, widened, size_t(f.w) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* in = Frame + line * GR_WIDTH;
    widen(out, in, scale);
    widened = out;
    widened_line = line;
  }
}

// The window's surface in the frame's own layout, where our scaling can write it directly.
static bool direct(SDL_Surface* ws) {
  uint32_t f = ws->format->format;
  return f == SDL_PIXELFORMAT_XRGB8888 || f == SDL_PIXELFORMAT_ARGB8888;
}

enum {
  // Unchanged lines up to this many between two changed runs are sent with them: one image
  // request for both costs less than two.
  GAP_LINES = 8,
  MAX_RUNS = GR_HEIGHT / (GAP_LINES + 1) + 1,
};

struct Run {
  int y0, y1;  // screen lines
};

// The runs of lines composed since the last present, near ones joined.
static int unshown_runs(Run runs[MAX_RUNS]) {
  int n = 0;
  for (int y = 0; y < GR_HEIGHT; y++) {
    if (!Unshown[y]) continue;
    Run r = {y, y};
    for (int k = y + 1; k < GR_HEIGHT && k - r.y1 <= GAP_LINES + 1; k++)
      if (Unshown[k]) r.y1 = k;
    runs[n++] = r;
    y = r.y1;
  }
  return n;
}

// Draws screen lines y0 to y1 into the window's surface; returns the window's rectangle.
static SDL_Rect draw_run(SDL_Surface* ws, const ScreenFit& f, int y0, int y1, bool locked) {
  int d0 = first_picture_pixel(y0, GR_HEIGHT, f.h);
  int d1 = std::min(first_picture_pixel(y1 + 1, GR_HEIGHT, f.h), f.h) - 1;
  SDL_Rect dst = {f.x, f.y + d0, f.w, d1 - d0 + 1};
  if (locked) {
    scale_lines(ws, f, d0, d1);
  } else {
    SDL_Rect src = {0, y0, GR_WIDTH, y1 - y0 + 1};
    SDL_BlitScaled(FrameSurface, &src, ws, &dst);
  }
  return dst;
}

// Between whole scales: the screen by nearest pixels at the next whole scale up, reduced
// smoothly to the picture's size, so that the dots stay sharp squares of nearly one size. The
// whole picture each time: a part reduced alone would not meet its neighbours exactly.
static bool draw_between_scales(SDL_Surface* ws, const ScreenFit& f) {
  int ph = Aspect ? GR_WIDTH * 3 / 4 : GR_HEIGHT;
  int up = std::max(f.w / GR_WIDTH, f.h / ph) + 1;
  int uw = GR_WIDTH * up, uh = ph * up;
  if (!direct(ws)) return false;
  if (Enlarged &&
      (Enlarged->w != uw || Enlarged->h != uh || Enlarged->format->format != ws->format->format)) {
    SDL_FreeSurface(Enlarged);
    Enlarged = nullptr;
  }
  if (!Enlarged) Enlarged = SDL_CreateRGBSurfaceWithFormat(0, uw, uh, 32, ws->format->format);
  if (!Enlarged || SDL_LockSurface(Enlarged) != 0) return false;
  scale_lines(Enlarged, ScreenFit{0, 0, uw, uh}, 0, uh - 1);
  SDL_UnlockSurface(Enlarged);
  SDL_Rect all = {f.x, f.y, f.w, f.h};
  return SDL_SoftStretchLinear(Enlarged, nullptr, ws, &all) == 0;
}

// At a whole scale only the runs of lines that changed are drawn and sent to the display, so
// that a blinking cursor costs two scan lines and a dot and its preview two small images.
void picture_present(bool whole) {
  static SDL_Surface* last_ws;
  static int last_w, last_h;
  SDL_Surface* ws = SDL_GetWindowSurface(Win);
  if (!ws) return;
  ScreenFit f = screen_fit(ws->w, ws->h, Aspect);
  int scale = fit_whole_scale(f, Aspect);
  whole = whole || scale == 0 || ws != last_ws || ws->w != last_w || ws->h != last_h;
  last_ws = ws, last_w = ws->w, last_h = ws->h;
  Run runs[MAX_RUNS];
  int n = whole ? 1 : unshown_runs(runs);
  if (whole) runs[0] = {0, GR_HEIGHT - 1};
  std::memset(Unshown, 0, sizeof Unshown);
  if (whole) {
    int right = f.x + f.w, bottom = f.y + f.h;
    SDL_Rect bars[4] = {{0, 0, ws->w, f.y},
                        {0, bottom, ws->w, ws->h - bottom},
                        {0, f.y, f.x, f.h},
                        {right, f.y, ws->w - right, f.h}};
    SDL_FillRects(ws, bars, 4, SDL_MapRGB(ws->format, 0, 0, 0));
  }
  SDL_Rect rects[MAX_RUNS];
  if (scale >= 1) {
    bool locked = direct(ws) && SDL_LockSurface(ws) == 0;
    for (int i = 0; i < n; i++) rects[i] = draw_run(ws, f, runs[i].y0, runs[i].y1, locked);
    if (locked) SDL_UnlockSurface(ws);
  } else if (f.w < GR_WIDTH || !draw_between_scales(ws, f)) {
    // Shrunk, nearest pixels would drop whole lines of the grids; blend them instead.
    SDL_Rect all = {f.x, f.y, f.w, f.h};
    if (SDL_SoftStretchLinear(FrameSurface, nullptr, ws, &all) != 0)
      SDL_BlitScaled(FrameSurface, nullptr, ws, &all);
  }
  if (whole)
    SDL_UpdateWindowSurface(Win);
  else if (n > 0)
    SDL_UpdateWindowSurfaceRects(Win, rects, n);
}
