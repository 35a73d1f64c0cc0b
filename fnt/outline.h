// SPDX-License-Identifier: MIT
// The outline of a 16 x 16 pattern: the traced boundary of its set dots.
#pragma once
#include <cstdint>

// A corner of the dot grid: x from the left edge of the cell, y up from the baseline, which
// lies two dot rows above the bottom (so y runs from -2 to 14), both in dots.
struct OutlinePoint {
  int x, y;
};

// Every side of every dot is at most one edge, and each contour has at least four.
enum { OUTLINE_MAX_POINTS = 16 * 16 * 4, OUTLINE_MAX_CONTOURS = OUTLINE_MAX_POINTS / 4 };

// The contours one after the other, each closed without repeating its first point.
struct Outline {
  int points, contours;
  OutlinePoint point[OUTLINE_MAX_POINTS];
  int end[OUTLINE_MAX_CONTOURS];  // the index of each contour's last point
};

// One contour per boundary, collinear points merged. With y pointing up the set dots lie to
// the right of the direction of travel: outer boundaries run clockwise and the boundaries of
// holes counter-clockwise, as TrueType fills them. Dots that touch only at a corner get
// separate contours that meet at that corner, never overlapping.
void trace_outline(const uint8_t* pattern, Outline* outline);
