#pragma once

#include <string>

#include "grid/loaded_grid.h"

namespace quorvel::testing {

// True where PROJ's cct can be run.
bool CctAvailable();

// Looks up count random points (seeded; latitudes south to north,
// longitudes west to east, which may run beyond the grid's span) in the grid
// loaded from gridPath and in cct with vgridshift on the same file, and
// expects the two within half a millimetre. Gives the largest difference.
// scratch: a folder for cct's input.
double ExpectAgreesWithCct(const LoadedGrid& grid, const std::string& gridPath,
                           const std::string& scratch, int count, unsigned seed, double south,
                           double north, double west, double east);

}  // namespace quorvel::testing
