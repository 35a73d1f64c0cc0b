// The outline of a 16 x 16 pattern: the traced boundary of its set dots.
#pragma once
#include <cstdint>
#include <vector>

// A corner of the dot grid: x from the left edge of the cell, y up from the baseline, which
// lies two dot rows above the bottom (so y runs from -2 to 14), both in dots.
struct OutlinePoint {
  int x, y;
};
using Contour = std::vector<OutlinePoint>;

// One closed contour per boundary, no point repeated at its end, collinear points merged. With
// y pointing up the set dots lie to the right of the direction of travel: outer boundaries run
// clockwise and the boundaries of holes counter-clockwise, as TrueType fills them. Dots that
// touch only at a corner get separate contours that meet at that corner, never overlapping.
std::vector<Contour> trace_outline(const uint8_t* pattern);
