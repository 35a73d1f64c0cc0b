// SPDX-License-Identifier: MIT
// The program's icon: the character generator's own 外 (the "gai" of gaiji), one dot a square.
#include "platform/cg.h"

void cg_icon_draw(uint32_t* px, int size, uint32_t ink, uint32_t ground) {
  bool half = false;
  const uint8_t* pattern = cg_glyph(CG_ICON_CODE, &half);
  int n = size / 16;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      int dx = x / n, dy = y / n;
      bool on = pattern[2 * dy + dx / 8] & (0x80 >> (dx % 8));
      px[size * y + x] = on ? ink : ground;
    }
}
