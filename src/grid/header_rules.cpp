#include "grid/header_rules.h"

#include <cmath>

namespace quorvel {

namespace {

// The extended value nearest to 1.0e-7, which lies above the double nearest to
// it: a spacing written as 1e-7 fails.
constexpr Extended MinSpacing = 1.0e-7L;

bool RulesHold(const GridHeader& h) {
  const Extended fi1 = h.fi1, fi2 = h.fi2, la1 = h.la1, la2 = h.la2;
  return fi1 > -90 && fi1 < fi2 && fi2 < 90 && la1 > -180 && la1 < la2 && la2 < 360 &&
         h.dfi > MinSpacing && h.dla > MinSpacing;
}

// Rounded to the nearest integer as the load rounds it; a size is found too
// large before any conversion to a 32-bit integer could fail.
bool WithinTheLimit(Extended size) { return std::nearbyintl(size) <= MaxGridDim; }

}  // namespace

Extended GridSizeBeforeRounding(double lower, double upper, double spacing) {
  return (static_cast<Extended>(upper) - lower) / spacing + 1;
}

HeaderVerdict TestHeader(const GridHeader& h) {
  if (!RulesHold(h)) return HeaderVerdict::BrokenRules;
  if (static_cast<float>(h.fi1) == static_cast<float>(h.fi2) ||
      static_cast<float>(h.la1) == static_cast<float>(h.la2)) {
    return HeaderVerdict::BrokenRules;
  }
  if (!WithinTheLimit(GridSizeBeforeRounding(h.fi1, h.fi2, h.dfi)) ||
      !WithinTheLimit(GridSizeBeforeRounding(h.la1, h.la2, h.dla))) {
    return HeaderVerdict::TooLarge;
  }
  return HeaderVerdict::Valid;
}

}  // namespace quorvel
