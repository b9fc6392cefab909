#pragma once

#include <cstdint>

namespace quorvel {

// A grid's bounds and spacings in decimal degrees, in the order a text grid
// file's header gives them.
struct GridHeader {
  double south = 0;    // southern edge
  double north = 0;    // northern edge
  double west = 0;     // western edge
  double east = 0;     // eastern edge
  double latStep = 0;  // latitude spacing
  double lonStep = 0;  // longitude spacing
};

// Where a grid's nodes lie: node (r, c), both from 0, at south + r latStep
// and west + c lonStep.
struct NodePlacement {
  double south = 0;
  double west = 0;
  double latStep = 0;
  double lonStep = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;

  double North() const { return south + (rows - 1) * latStep; }
  double East() const { return west + (columns - 1) * lonStep; }
};

}  // namespace quorvel
