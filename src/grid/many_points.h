#pragma once

#include <cstdint>

#include "grid/loaded_grid.h"

namespace quorvel {

// The values at count points given in double precision by the method, as the
// CSV and xyz rows look them up (ValueAtPrecisely), each 32-bit value widened to a
// double; NaN outside the grid and next to a node with no data. Large counts
// are cut into bands looked up on every core at once. Infinite values that
// meet raise FloatFailure, as one lookup does, after every band has ended.
void ValuesAtPoints(const LoadedGrid& grid, InterpolationMethod method, const double* lat,
                    const double* lon, double* values, std::int64_t count);

}  // namespace quorvel
