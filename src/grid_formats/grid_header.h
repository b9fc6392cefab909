#pragma once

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

}  // namespace quorvel
