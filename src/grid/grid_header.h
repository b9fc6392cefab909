#pragma once

namespace quorvel {

// A grid's bounds and spacings in decimal degrees, in the order a text grid
// file's header gives them.
struct GridHeader {
  double fi1 = 0;  // southern edge
  double fi2 = 0;  // northern edge
  double la1 = 0;  // western edge
  double la2 = 0;  // eastern edge
  double dfi = 0;  // latitude spacing
  double dla = 0;  // longitude spacing
};

}  // namespace quorvel
