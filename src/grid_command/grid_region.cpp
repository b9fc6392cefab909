#include "grid_command/grid_region.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorvel {

namespace {

// A position in steps from the first node, taken as the node it lies on when
// it is that close: a bound written in decimal degrees misses a node by a
// rounding, never by a millionth of a step.
constexpr double OnANode = 1e-6;

std::int64_t NodeAtOrBelow(double steps) {
  const double nearest = std::round(steps);
  return static_cast<std::int64_t>(std::fabs(steps - nearest) <= OnANode ? nearest
                                                                         : std::floor(steps));
}
std::int64_t NodeAtOrAbove(double steps) {
  const double nearest = std::round(steps);
  return static_cast<std::int64_t>(std::fabs(steps - nearest) <= OnANode ? nearest
                                                                         : std::ceil(steps));
}

// The nodes of an axis of count nodes whose span holds [lower, upper]
// (already within the axis's span), two at the least: the first, from 0,
// and how many.
struct AxisNodes {
  std::int32_t first = 0;
  std::int32_t count = 0;
};
AxisNodes CoveringNodes(double first, double step, std::int32_t count, double lower, double upper) {
  const std::int64_t last = count - 1;
  auto from = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(NodeAtOrBelow((lower - first) / step), 0, last));
  auto to = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(NodeAtOrAbove((upper - first) / step), 0, last));
  if (to == from) {
    if (to < last) {
      ++to;
    } else {
      --from;
    }
  }
  return {from, to - from + 1};
}

std::string Degrees(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string Described(const Region& region) {
  return "the region " + Degrees(region.south) + " to " + Degrees(region.north) + " N, " +
         Degrees(region.west) + " to " + Degrees(region.east) + " E";
}

[[noreturn]] void RefuseOutside(const NodeLayout& grid, const Region& region) {
  throw RegionError(Described(region) + " lies outside the grid's nodes (" + Degrees(grid.south) +
                    " to " + Degrees(grid.North()) + " N, " + Degrees(grid.west) + " to " +
                    Degrees(grid.East()) + " E)");
}

// The columns whose span holds [west, east] (within the grid's span).
void TakeColumns(const NodeLayout& grid, double west, double east, NodeBlock& block) {
  const AxisNodes columns = CoveringNodes(grid.west, grid.lonStep, grid.columns, west, east);
  block.firstColumn = columns.first;
  block.columns = columns.count;
}

// The eastward span of a region in degrees: across the 180th meridian when
// its western edge is east of its eastern.
double EastwardSpan(const Region& region) {
  const double span = region.east - region.west;
  return span <= 0 ? span + 360 : span;
}

// The region's western edge within the turn east of the grid's.
double WestInTurn(const NodeLayout& grid, const Region& region) {
  return region.west - 360.0 * std::floor((region.west - grid.west) / 360.0);
}

// Where a region meets a grid that wraps but does not go round: the part
// from its western edge within the turn east of the grid's, and the part a
// turn west of that (a region that begins west of the grid); either may be
// empty (lower not below upper).
struct Part {
  double lower = 0;
  double upper = 0;
  bool Empty() const { return !(lower < upper); }
};
struct Parts {
  Part here;
  Part turnWest;
};
Parts PartsOnGrid(const NodeLayout& grid, const Region& region) {
  const double west = WestInTurn(grid, region);
  const double span = EastwardSpan(region);
  Parts parts;
  if (span >= 360) {
    // A turn or more holds the whole grid.
    parts.here = {grid.west, grid.East()};
    return parts;
  }
  for (Part* part : {&parts.here, &parts.turnWest}) {
    const double shift = part == &parts.here ? 0.0 : -360.0;
    part->lower = std::max(west + shift, grid.west);
    part->upper = std::min(west + shift + span, grid.East());
  }
  return parts;
}

std::string Span(const Part& part) {
  return Degrees(part.lower) + " to " + Degrees(part.upper) + " E";
}

}  // namespace

NodeLayout CutLayout(const NodePlacement& nodes, bool wrapsLongitude, bool fullCircle) {
  NodeLayout layout{nodes, wrapsLongitude, fullCircle, false};
  // The last column a turn east of the first, within a millionth of a step.
  layout.lastRepeatsFirst =
      wrapsLongitude && !fullCircle && nodes.columns > 2 &&
      std::fabs((nodes.columns - 1) * nodes.lonStep - 360.0) <= nodes.lonStep * 1e-6;
  return layout;
}

NodeBlock NodesCovering(const NodeLayout& grid, const Region& region) {
  NodeBlock block;
  const double south = std::max(region.south, grid.south);
  const double top = std::min(region.north, grid.North());
  if (!(south < top)) RefuseOutside(grid, region);
  const AxisNodes rows = CoveringNodes(grid.south, grid.latStep, grid.rows, south, top);
  block.firstRow = rows.first;
  block.rows = rows.count;

  if (!grid.wrapsLongitude) {
    // No wrap: a region across the 180th meridian lies off the grid.
    const double west = std::max(region.west, grid.west);
    const double right = std::min(region.east, grid.East());
    if (!(west < right)) RefuseOutside(grid, region);
    TakeColumns(grid, west, right, block);
    return block;
  }

  if (grid.GoesRound()) {
    const double west = WestInTurn(grid, region);
    const std::int64_t from = NodeAtOrBelow((west - grid.west) / grid.lonStep);
    const std::int64_t to = NodeAtOrAbove((west + EastwardSpan(region) - grid.west) / grid.lonStep);
    // At most a turn of columns, and the repeated last one where the grid
    // has it.
    block.columns =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(to - from + 1, 2, grid.columns));
    block.firstColumn = static_cast<std::int32_t>(from % grid.ColumnsRound());
    return block;
  }
  // A grid short of the full circle: the region a turn west too, where it
  // begins west of the grid. A region that meets the grid in two parts would
  // lose one of them in a block.
  const Parts parts = PartsOnGrid(grid, region);
  if (!parts.here.Empty() && !parts.turnWest.Empty()) {
    throw RegionError(Described(region) + " goes east from " + Degrees(region.west) +
                      " E round to " + Degrees(region.east) + " E and meets the grid (" +
                      Degrees(grid.west) + " to " + Degrees(grid.East()) +
                      " E), which does not go round the globe, in two parts (" +
                      Span(parts.turnWest) + " and " + Span(parts.here) + "); cut each part alone" +
                      (region.west > region.east ? ", or give the western edge first" : ""));
  }
  const Part& part = parts.here.Empty() ? parts.turnWest : parts.here;
  if (part.Empty()) RefuseOutside(grid, region);
  TakeColumns(grid, part.lower, part.upper, block);
  return block;
}

namespace {

// One node more on each side of an axis where the grid has it, up to a turn
// of columns on a grid that goes round.
void Widen(std::int32_t& first, std::int32_t& count, std::int32_t total, std::int32_t round) {
  if (round > 0) {
    if (count < total) {
      first = (first + round - 1) % round;
      count = std::min(count + 2, total);
    }
    return;
  }
  if (first > 0) --first, ++count;
  if (first + count < total) ++count;
}

}  // namespace

NodeBlock WithBicubicMargin(const NodeLayout& grid, const NodeBlock& block) {
  NodeBlock wider = block;
  // Across the seam, up to a turn (and the repeated column where the grid
  // has it).
  const std::int32_t round = grid.GoesRound() ? grid.ColumnsRound() : 0;
  Widen(wider.firstRow, wider.rows, grid.rows, 0);
  Widen(wider.firstColumn, wider.columns, grid.columns, round);
  // Beyond an edge of the grid bicubic makes nodes up from the edge's nodes
  // and their neighbours along it: one more along an edge the block reaches.
  const bool atSouthOrNorth = wider.firstRow == 0 || wider.firstRow + wider.rows == grid.rows;
  const bool atWestOrEast =
      round == 0 && (wider.firstColumn == 0 || wider.firstColumn + wider.columns == grid.columns);
  if (atSouthOrNorth) Widen(wider.firstColumn, wider.columns, grid.columns, round);
  if (atWestOrEast) Widen(wider.firstRow, wider.rows, grid.rows, 0);
  return wider;
}

std::string RegionReading(const NodeLayout& grid, const Region& region) {
  if (!(region.west > region.east) || !grid.wrapsLongitude || grid.GoesRound()) return "";
  const Parts parts = PartsOnGrid(grid, region);
  const Part& part = parts.here.Empty() ? parts.turnWest : parts.here;
  return "the region's western edge " + Degrees(region.west) + " lies east of its eastern edge " +
         Degrees(region.east) + ": it is read as going east from " + Degrees(region.west) +
         " E round to " + Degrees(region.east) + " E, which takes " + Span(part) +
         " of the grid (" + Degrees(grid.west) + " to " + Degrees(grid.East()) +
         " E), a grid that does not go round the globe; give the western edge first for the "
         "region between them";
}

}  // namespace quorvel
