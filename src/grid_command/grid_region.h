#pragma once

#include <cstdint>
#include <string>

#include "grid_formats/grid_header.h"
#include "number_text/failure.h"

namespace quorvel {

// Where a grid's nodes lie, as a cut sees them.
struct NodeLayout : NodePlacement {
  // A longitude may be brought to the grid by whole turns (every format but
  // the text one).
  bool wrapsLongitude = false;
  // The columns go the full circle: the last one's eastern neighbour is the
  // first.
  bool fullCircle = false;
};
// A region as the user gives it, in degrees: a western edge east of the
// eastern one goes across the 180th meridian (170 to -170 spans 20 degrees).
struct Region {
  double south = 0;
  double north = 0;
  double west = 0;
  double east = 0;
};

// A block of nodes: rows firstRow.. from the south, columns firstColumn..
// from the west; on a grid that goes the full circle the columns go on
// across its seam, column k of the block being the grid's (firstColumn + k)
// modulo its columns.
struct NodeBlock {
  std::int32_t firstRow = 0;
  std::int32_t rows = 0;
  std::int32_t firstColumn = 0;
  std::int32_t columns = 0;
};

// A region that holds no part of the grid, in words for the user.
class RegionError : public Failure {
 public:
  explicit RegionError(const std::string& what) : Failure(FailureType::Refused, what) {}
};

// The smallest block of whole nodes whose span holds the part of the region
// that lies on the grid (at least two rows and two columns, as every format
// needs). A region that does not overlap the grid is refused (RegionError).
NodeBlock NodesCovering(const NodeLayout& grid, const Region& region);

}  // namespace quorvel
