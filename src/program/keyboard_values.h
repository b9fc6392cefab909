#pragma once

#include <string>

namespace quorvel {

// The point typed into the six boxes: each box's number, the point in
// decimal degrees, and whether each coordinate reads.
struct KeyboardValues {
  double LatDeg = 0, LatMin = 0, LatSec = 0;
  double LonDeg = 0, LonMin = 0, LonSec = 0;
  double KeyLat = 0, KeyLon = 0;
  std::string LatText, LonText;
  // A box has been changed since start-up: a later grid choice shows the
  // keyboard entry's value again for the grid then loaded.
  bool BoxChanged = false;
  bool LatValid = false;
  bool LonValid = false;
};

}  // namespace quorvel
