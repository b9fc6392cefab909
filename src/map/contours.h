#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "map/pixel_point.h"

namespace quorvel {

// A point in a picture's pixels.

// One isoline: where the values cross level, through the samples as a
// polyline. A closed ring ends where it starts (its last point repeats its
// first).
struct ContourLine {
  double level = 0;
  std::string label;  // the level as written along the line: "2", "-0.5"
  bool closed = false;
  std::vector<PixelPoint> points;
};

// No more levels than this are traced in one picture, and no more pieces (a
// line's crossing of one sample cell) than the next: a step too small for the
// values would draw a black picture slowly.
inline constexpr std::size_t MostContourLevels = 500;
inline constexpr std::size_t MostContourPieces = 2'000'000;

// The isolines at every whole multiple of step between the samples' smallest
// and largest value, by marching squares over width x height samples (a
// float each, rows from the top; sample (x, y) lies at pixel (x + 0.5, y +
// 0.5)). A cell with a sample that is not finite (no data, outside the grid)
// has no line through it, so lines end at the grid's edge and around gaps. A
// cell whose corners alternate is split by its centre's mean. Refuses a step
// that is not a positive finite number, or that gives more levels or pieces
// than the limits above (CommandRefused, in the user's words).
std::vector<ContourLine> TraceContours(const std::vector<float>& samples, int width, int height,
                                       double step);

}  // namespace quorvel
