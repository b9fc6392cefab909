#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "grid/loaded_grid.h"
#include "number_text/coordinate_limits.h"

namespace quorvel {

// What ValuesAtPoints throws when its caller asked it to stop.
class LookupInterrupted : public std::runtime_error {
 public:
  explicit LookupInterrupted(std::int64_t count);
};

// The values at count points given in double precision by the method, as the
// CSV and xyz rows look them up (DoubleLookup), each 32-bit value widened to
// a double; NaN outside the grid, next to a node with no data, at a NaN or
// infinite coordinate, and at a coordinate beyond the limits the point
// files keep to (BeyondLimits: where a grid round the globe would otherwise
// bring the longitude round to a value), such points counted into
// beyondLimits when it is given. Each value is written once into values,
// which is not cleared first. The points are cut into bands that every core
// takes in turn. Infinite values that meet raise FloatFailure, as one lookup
// does, once the bands begun have ended.
//
// stopAsked, when given, is asked on the calling thread before each band it
// takes (a band is some tens of thousands of points: milliseconds); once it
// returns true, no band is begun any more, and LookupInterrupted is thrown
// once those begun have ended. The values of the bands not looked up are
// left as they were. What stopAsked throws is thrown on, likewise.
void ValuesAtPoints(const LoadedGrid& grid, InterpolationMethod method, const double* lat,
                    const double* lon, double* values, std::int64_t count,
                    const std::function<bool()>& stopAsked = {},
                    std::int64_t* beyondLimits = nullptr);

}  // namespace quorvel
