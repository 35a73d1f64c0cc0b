// SPDX-License-Identifier: MIT
// The window's icon: the character generator's 外 in the palette's dot and ground colours.
#include "frontends/fe_window_icon.h"

#include "platform/cg.h"
#include "platform/gr.h"

enum {
  ICON_SIZE = 64,  // four pixels a dot: sharp where the desktop shows it at 16, 32 or 64
  INK = 4,         // the palette entries of a set dot and of the ground, as in the edit grid
  GROUND = 0,
};

static uint32_t argb(uint32_t bbggrr) {
  return 0xFF000000u | (bbggrr & 15) * 17 << 16 | ((bbggrr >> 8) & 15) * 17 << 8 |
         ((bbggrr >> 16) & 15) * 17;
}

void icon_set(SDL_Window* win) {
  static uint32_t px[ICON_SIZE * ICON_SIZE];
  cg_icon_draw(px, ICON_SIZE, argb(Gr.palette[INK]), argb(Gr.palette[GROUND]));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px, ICON_SIZE, ICON_SIZE, 32, ICON_SIZE * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;  // no icon is no reason to stop
  SDL_SetWindowIcon(win, s);
  SDL_FreeSurface(s);
}
