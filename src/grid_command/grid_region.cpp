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

}  // namespace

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

  // Across the 180th meridian when the western edge is east of the eastern.
  double span = region.east - region.west;
  if (span <= 0) span += 360;
  // The region's western edge within the turn east of the grid's.
  const double west = region.west - 360.0 * std::floor((region.west - grid.west) / 360.0);
  if (grid.fullCircle) {
    const std::int64_t from = NodeAtOrBelow((west - grid.west) / grid.lonStep);
    const std::int64_t to = NodeAtOrAbove((west + span - grid.west) / grid.lonStep);
    block.columns =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(to - from + 1, 2, grid.columns));
    block.firstColumn = static_cast<std::int32_t>(from % grid.columns);
    return block;
  }
  // A grid short of the full circle: the region a turn west too, where it
  // begins west of the grid; the larger overlap is taken.
  double bestWest = 0, bestEast = 0;
  for (const double shift : {0.0, -360.0}) {
    const double lower = std::max(west + shift, grid.west);
    const double upper = std::min(west + shift + span, grid.East());
    if (upper - lower > bestEast - bestWest) bestWest = lower, bestEast = upper;
  }
  if (!(bestWest < bestEast)) RefuseOutside(grid, region);
  TakeColumns(grid, bestWest, bestEast, block);
  return block;
}

}  // namespace quorvel
