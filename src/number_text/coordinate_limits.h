#pragma once

#include <cmath>

namespace quorvel {

// The degrees a coordinate is taken within wherever points are read or
// looked up many at a time: a latitude beyond 90 either way, or a longitude
// beyond 360 (a 0 to 360 grid's, once round), is a mistyped one, not a
// point outside the grid. A NaN is not beyond them: it is a missing one.
inline constexpr double LatitudeLimit = 90;
inline constexpr double LongitudeLimit = 360;

inline bool LatitudeBeyond(double lat) { return std::fabs(lat) > LatitudeLimit; }
inline bool LongitudeBeyond(double lon) { return std::fabs(lon) > LongitudeLimit; }
inline bool BeyondLimits(double lat, double lon) {
  return LatitudeBeyond(lat) || LongitudeBeyond(lon);
}

// What such a coordinate is told as.
inline constexpr const char* LatitudeBeyondWords = "a latitude outside -90 to 90 degrees";
inline constexpr const char* LongitudeBeyondWords = "a longitude outside -360 to 360 degrees";

}  // namespace quorvel
