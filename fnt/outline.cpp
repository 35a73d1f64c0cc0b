// Tracing the boundary of a pattern's dots into contours.
#include "fnt/outline.h"

#include "fnt/glyph_set.h"

namespace {

enum { GRID = 17 };  // corners per side

// A unit edge of the boundary, from one grid corner to the next.
struct Edge {
  int x, y, dx, dy;
  bool used;
};

bool dot_at(const uint8_t* pattern, int x, int row) {
  return x >= 0 && x < 16 && row >= 0 && row < 16 && glyph_dot(pattern, x, row);
}

}  // namespace

std::vector<Contour> trace_outline(const uint8_t* pattern) {
  // Every side of a set dot whose neighbour is clear, directed with the dot on its right.
  std::vector<Edge> edges;
  for (int row = 0; row < 16; row++) {
    for (int x = 0; x < 16; x++) {
      if (!dot_at(pattern, x, row)) continue;
      int top = 14 - row, bottom = 13 - row;
      if (!dot_at(pattern, x, row - 1)) edges.push_back({x, top, 1, 0, false});
      if (!dot_at(pattern, x + 1, row)) edges.push_back({x + 1, top, 0, -1, false});
      if (!dot_at(pattern, x, row + 1)) edges.push_back({x + 1, bottom, -1, 0, false});
      if (!dot_at(pattern, x - 1, row)) edges.push_back({x, bottom, 0, 1, false});
    }
  }
  // The edges leaving each corner: at most two, where two dots touch only at that corner.
  std::vector<int> leaving[GRID][GRID];
  for (int i = 0; i < int(edges.size()); i++) leaving[edges[i].x][edges[i].y + 2].push_back(i);

  std::vector<Contour> contours;
  for (int start = 0; start < int(edges.size()); start++) {
    if (edges[start].used) continue;
    std::vector<OutlinePoint> corners;
    int e = start;
    while (!edges[e].used) {
      Edge& cur = edges[e];
      cur.used = true;
      corners.push_back({cur.x, cur.y});
      const std::vector<int>& next = leaving[cur.x + cur.dx][cur.y + cur.dy + 2];
      e = next[0];
      // At a corner shared with a diagonal neighbour, turning right keeps to the dot just
      // walked around, so that the two dots get contours of their own.
      if (next.size() == 2) {
        const Edge& a = edges[next[0]];
        bool a_turns_right = a.dx == cur.dy && a.dy == -cur.dx;
        e = a_turns_right ? next[0] : next[1];
      }
    }
    // Keep only the corners where the direction changes.
    Contour contour;
    size_t n = corners.size();
    for (size_t i = 0; i < n; i++) {
      const OutlinePoint& prev = corners[(i + n - 1) % n];
      const OutlinePoint& here = corners[i];
      const OutlinePoint& after = corners[(i + 1) % n];
      bool straight =
          (here.x - prev.x) * (after.y - here.y) == (here.y - prev.y) * (after.x - here.x);
      if (!straight) contour.push_back(here);
    }
    contours.push_back(contour);
  }
  return contours;
}
