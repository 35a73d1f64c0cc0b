// SPDX-License-Identifier: MIT
// Tracing the boundary of a pattern's dots into contours.
#include "fnt/outline.h"

namespace {

// The directions of travel on the screen (y down), each a quarter turn right of the one before.
const int Dx[4] = {1, 0, -1, 0}, Dy[4] = {0, 1, 0, -1};
enum { RIGHT = 0 };

}  // namespace

void trace_outline(const uint8_t* pattern, Outline* out) {
  // Rows as bits, the left dot in bit 16, with clear rows above and below the cell and clear
  // columns beside it, so that a dot just outside the cell reads as clear.
  unsigned rows[18] = {};
  for (int r = 0; r < 16; r++)
    rows[r + 1] = (unsigned(pattern[2 * r]) << 8 | pattern[2 * r + 1]) << 1;
  auto dot = [&](int x, int r) { return rows[r + 1] >> (16 - x) & 1; };
  // The top sides of dots not yet walked: every contour has at least one, walked rightwards.
  unsigned top_left[16];
  for (int r = 0; r < 16; r++) top_left[r] = (rows[r + 1] & ~rows[r]) >> 1;

  out->points = out->contours = 0;
  for (int start_r = 0; start_r < 16; start_r++) {
    while (top_left[start_r]) {
      int start_x = 15 - (31 - __builtin_clz(top_left[start_r]));
      // Walk the boundary with the set dots on the right, from the top left corner of that dot
      // rightwards, corner to corner, until that side comes round again. At each corner the two
      // dots ahead decide: the one ahead on the right clear, turn right (also where the one
      // ahead on the left is set, a dot touching only at this corner: keeping to the dot just
      // walked around gives the two dots contours of their own); both set, turn left; else on.
      int x = start_x, r = start_r, d = RIGHT;
      int first = out->points;
      do {
        if (d == RIGHT) top_left[r] &= ~(1u << (15 - x));
        x += Dx[d], r += Dy[d];
        // The dots ahead on the left and on the right of corner (x, r), facing d.
        int lx = d == 0 || d == 1 ? x : x - 1, ly = d == 1 || d == 2 ? r : r - 1;
        int rx = d == 0 || d == 3 ? x : x - 1, ry = d == 0 || d == 1 ? r : r - 1;
        bool left = dot(lx, ly), right = dot(rx, ry);
        int turn = !right ? 1 : left ? 3 : 0;
        if (turn == 0) continue;
        int e = (d + turn) & 3;
        // A corner, in units with y up from the baseline (two dot rows above the bottom).
        int px = x * OUTLINE_DOT, py = (14 - r) * OUTLINE_DOT;
        if (!right && left) {  // shared with another contour: cut it by one unit
          out->point[out->points++] = {px - Dx[d], py + Dy[d]};
          out->point[out->points++] = {px + Dx[e], py - Dy[e]};
        } else {
          out->point[out->points++] = {px, py};
        }
        d = e;
      } while (!(x == start_x && r == start_r && d == RIGHT));
      if (out->points > first) out->end[out->contours++] = out->points - 1;
    }
  }
}
