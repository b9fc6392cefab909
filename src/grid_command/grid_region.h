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
  // The last column lies a whole turn east of the first and so repeats it
  // (a global grid registered at its nodes: -180 to 180 or 0 to 360 with
  // both ends): the columns before it go the full circle.
  bool lastRepeatsFirst = false;

  // The distinct columns of a turn on a grid whose columns go round (with
  // or without the repeated last one); the columns otherwise.
  std::int32_t ColumnsRound() const { return lastRepeatsFirst ? columns - 1 : columns; }
  // The columns go round the globe, one way or the other.
  bool GoesRound() const { return wrapsLongitude && (fullCircle || lastRepeatsFirst); }
};

// Where a grid's nodes lie, as a cut sees them, with whether its last column
// repeats its first told from where they lie.
NodeLayout CutLayout(const NodePlacement& nodes, bool wrapsLongitude, bool fullCircle);
// A region as the user gives it, in degrees: a western edge east of the
// eastern one goes across the 180th meridian (170 to -170 spans 20 degrees).
struct Region {
  double south = 0;
  double north = 0;
  double west = 0;
  double east = 0;
};

// A block of nodes: rows firstRow.. from the south, columns firstColumn..
// from the west; on a grid that goes round the columns go on across its
// seam, column k of the block being the grid's (firstColumn + k) modulo
// ColumnsRound().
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
// needs). A region that does not overlap the grid is refused (RegionError),
// and so is one whose western edge lies east of its eastern edge where
// that, read across the 180th meridian, meets a grid that does not go
// round in two parts: a cut would keep one of them.
NodeBlock NodesCovering(const NodeLayout& grid, const Region& region);

// The block with one node more on each side where the grid has it, and
// along an edge of the grid that it reaches one more again (bicubic makes the
// nodes beyond an edge up from their neighbours along it): the nodes a
// bicubic lookup inside the block's span reads, so that it gives the whole
// grid's values there. On a grid that goes round the columns go on across
// its seam, up to a turn. (Where a grid that goes round reaches a pole,
// bicubic reads the rows beyond it from the other side of the globe, which
// a block short of the turn does not hold.)
NodeBlock WithBicubicMargin(const NodeLayout& grid, const NodeBlock& block);

// How a region whose western edge lies east of its eastern edge is read on
// a grid that does not go round (across the 180th meridian, and the part
// of the grid that takes), in words for the user; empty for any other.
std::string RegionReading(const NodeLayout& grid, const Region& region);

}  // namespace quorvel
