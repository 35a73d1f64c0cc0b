// SPDX-License-Identifier: MIT
// Tracing the boundary of a pattern's dots into contours.
#include "fnt/outline.h"

#include "fnt/glyph_set.h"

namespace {

enum { GRID = 17 };  // corners per side

// A unit edge of the boundary, from one grid corner to the next.
struct Edge {
  int8_t x, y, dx, dy;
  bool used;
};

bool dot_at(const uint8_t* pattern, int x, int row) {
  return x >= 0 && x < 16 && row >= 0 && row < 16 && glyph_dot(pattern, x, row);
}

}  // namespace

void trace_outline(const uint8_t* pattern, Outline* out) {
  // Every side of a set dot whose neighbour is clear, directed with the dot on its right.
  Edge edges[16 * 16 * 4];
  int n_edges = 0;
  auto add = [&](int x, int y, int dx, int dy) {
    edges[n_edges++] = {int8_t(x), int8_t(y), int8_t(dx), int8_t(dy), false};
  };
  for (int row = 0; row < 16; row++) {
    for (int x = 0; x < 16; x++) {
      if (!dot_at(pattern, x, row)) continue;
      int top = 14 - row, bottom = 13 - row;
      if (!dot_at(pattern, x, row - 1)) add(x, top, 1, 0);
      if (!dot_at(pattern, x + 1, row)) add(x + 1, top, 0, -1);
      if (!dot_at(pattern, x, row + 1)) add(x + 1, bottom, -1, 0);
      if (!dot_at(pattern, x - 1, row)) add(x, bottom, 0, 1);
    }
  }
  // The edges leaving each corner: at most two, where two dots touch only at that corner.
  int16_t leaving[GRID][GRID][2];
  uint8_t n_leaving[GRID][GRID] = {};
  for (int i = 0; i < n_edges; i++) {
    int x = edges[i].x, y = edges[i].y + 2;
    leaving[x][y][n_leaving[x][y]++] = int16_t(i);
  }

  out->points = out->contours = 0;
  struct Corner {
    int x, y;  // dots
    bool shared;
  } corners[16 * 16 * 4];
  for (int start = 0; start < n_edges; start++) {
    if (edges[start].used) continue;
    int n = 0;
    for (int e = start; !edges[e].used;) {
      Edge& cur = edges[e];
      cur.used = true;
      int x = cur.x + cur.dx, y = cur.y + cur.dy + 2;
      corners[n++] = {cur.x, cur.y, false};
      e = leaving[x][y][0];
      // At a corner shared with a diagonal neighbour, turning right keeps to the dot just
      // walked around, so that the two dots get contours of their own.
      if (n_leaving[x][y] == 2) {
        const Edge& a = edges[e];
        if (!(a.dx == cur.dy && a.dy == -cur.dx)) e = leaving[x][y][1];
      }
    }
    // The corner each edge starts from is shared when two edges leave it.
    for (int i = 0; i < n; i++) corners[i].shared = n_leaving[corners[i].x][corners[i].y + 2] == 2;
    // Keep only the corners where the direction changes; cut the shared ones.
    for (int i = 0; i < n; i++) {
      const Corner& prev = corners[(i + n - 1) % n];
      const Corner& here = corners[i];
      const Corner& after = corners[(i + 1) % n];
      int in_x = here.x - prev.x, in_y = here.y - prev.y;
      int out_x = after.x - here.x, out_y = after.y - here.y;
      if (in_x * out_y == in_y * out_x) continue;
      int x = here.x * OUTLINE_DOT, y = here.y * OUTLINE_DOT;
      if (here.shared) {
        out->point[out->points++] = {x - in_x, y - in_y};
        out->point[out->points++] = {x + out_x, y + out_y};
      } else {
        out->point[out->points++] = {x, y};
      }
    }
    out->end[out->contours++] = out->points - 1;
  }
}
