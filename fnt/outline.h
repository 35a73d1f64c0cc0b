// SPDX-License-Identifier: MIT
// The outline of a 16 x 16 pattern: the traced boundary of its set dots.
#pragma once
#include <cstdint>

// A dot is OUTLINE_DOT units wide and high, fine enough to keep contours apart where dots
// touch at a corner.
enum { OUTLINE_DOT = 64 };

// A point of the outline in units: x from the left edge of the cell, y up from the baseline,
// which lies two dot rows above the bottom (so y runs from -2 to 14 dots).
struct OutlinePoint {
  int x, y;
};

// Every side of every dot is at most one edge with at most two points, and each contour has
// at least four points.
enum { OUTLINE_MAX_POINTS = 16 * 16 * 4 * 2, OUTLINE_MAX_CONTOURS = 16 * 16 };

// The contours one after the other, each closed without repeating its first point.
struct Outline {
  int points, contours;
  OutlinePoint point[OUTLINE_MAX_POINTS];
  int end[OUTLINE_MAX_CONTOURS];  // the index of each contour's last point
};

// One contour per boundary, collinear points merged. With y pointing up the set dots lie to
// the right of the direction of travel: outer boundaries run clockwise and the boundaries of
// holes counter-clockwise, as TrueType fills them. Where dots touch only at a corner each
// contour cuts that corner by one unit, so that no two contours (nor two passes of one) share
// a point and font validators see no intersection; no renderer's pixel centre lies in a cut.
void trace_outline(const uint8_t* pattern, Outline* outline);
