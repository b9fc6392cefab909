/*
 * Works out once, when a lookup is made, what would otherwise be recomputed at every point: nodes
 * per degree, byte steps and the method's fast kernel, which the header's inline lookups then only
 * read.
 */
#include "grid/double_lookup.h"

#include <limits>

namespace quorvel {

DoubleLookup::DoubleLookup(const LoadedGrid& grid, InterpolationMethod method)
    : grid_(grid),
      nodes_(grid.Nodes()),
      method_(method),
      fast_(MethodRow(method).fast),
      rowsAround_(MethodRow(method).rowsAround) {
  const GridHeader& bounds = grid.Bounds();
  south_ = bounds.south;
  north_ = bounds.north;
  west_ = bounds.west;
  east_ = bounds.east;
  rowsPerDegree_ = (nodes_.rows - 1) / (north_ - south_);
  columnsPerDegree_ = (nodes_.columns - 1) / (east_ - west_);
  rowLimit_ = nodes_.rows;
  columnLimit_ = nodes_.columns;
  nodeBytes_ = NodeBytes(nodes_.encoding);
  rowBytes_ = nodes_.rowStep * nodeBytes_;
  wrapsLongitude_ = grid.WrapsLongitude();
  oneNodeAxis_ = nodes_.rows == 1 || nodes_.columns == 1;
  // Comparisons with NaN are false, so Place turns every point away and Prefetch returns before
  // forming an address.
  if (nodes_.first == nullptr || nodes_.rows < 1 || nodes_.columns < 1) {
    // No grid loaded: no point has a place, none is read.
    south_ = north_ = std::numeric_limits<double>::quiet_NaN();
  }
}

}  // namespace quorvel
