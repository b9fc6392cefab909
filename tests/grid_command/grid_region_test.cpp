#include "grid_command/grid_region.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// EGM96's nodes: 15' from -90 and -180, the columns round the globe.
constexpr NodeLayout Global{{-90, -180, 0.25, 0.25, 721, 1440}, true, true};
// A regional grid of a wrapping format: 45 to 50 N, -30 to 60 E at 0.25.
constexpr NodeLayout Regional{{45, -30, 0.25, 0.25, 21, 361}, true, false};
// A text grid: no wrap.
constexpr NodeLayout Text{{45, 13, 0.25, 0.25, 9, 13}, false, false};

TEST(NodesCoveringTest, TakesTheSmallestBlockOfWholeNodesAroundTheRegion) {
  const struct {
    const char* what;
    NodeLayout grid;
    Region region;
    NodeBlock block;
  } cases[] = {
      {"edges on nodes", Global, {30, 60, 0, 40}, {480, 121, 720, 161}},
      {"edges between nodes widen to the next",
       Global,
       {30.1, 59.9, 0.1, 39.9},
       {480, 121, 720, 161}},
      {"edges a rounding off a node stay on it",
       Global,
       {30.0000000001, 60, 0, 39.9999999999},
       {480, 121, 720, 161}},
      {"inside one cell: its four nodes", Global, {30.05, 30.1, 0.05, 0.1}, {480, 2, 720, 2}},
      {"across the seam", Global, {-10, 10, 170, -170}, {320, 81, 1400, 81}},
      {"a longitude a turn away", Global, {-10, 10, 190, 200}, {320, 81, 40, 41}},
      {"the whole turn from its western edge", Global, {-90, 90, -180, 180}, {0, 721, 0, 1440}},
      {"partly north of the grid", Regional, {49, 60, 0, 1}, {16, 5, 120, 5}},
      {"a wrapping grid, west of its western edge", Regional, {46, 47, -40, -20}, {4, 5, 0, 41}},
      {"a wrapping grid, from across the seam", Regional, {46, 47, 350, 10}, {4, 5, 80, 81}},
      {"the last row and column", Text, {46.9, 47, 15.9, 16}, {7, 2, 11, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NodeBlock block = NodesCovering(c.grid, c.region);
    EXPECT_EQ(block.firstRow, c.block.firstRow);
    EXPECT_EQ(block.rows, c.block.rows);
    EXPECT_EQ(block.firstColumn, c.block.firstColumn);
    EXPECT_EQ(block.columns, c.block.columns);
  }
}

TEST(NodesCoveringTest, RefusesARegionOffTheGridWithItsBoundsAndTheGrids) {
  const struct {
    const char* what;
    NodeLayout grid;
    Region region;
  } cases[] = {
      {"south of it", Regional, {10, 20, 0, 10}},
      {"touching its northern row only", Regional, {50, 60, 0, 10}},
      {"east of it", Regional, {46, 47, 100, 120}},
      {"a text grid does not wrap", Text, {46, 47, 373, 375}},
      {"nor go across the seam", Text, {46, 47, 15, 14}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      NodesCovering(c.grid, c.region);
      ADD_FAILURE() << "not refused";
    } catch (const RegionError& refused) {
      EXPECT_NE(std::string(refused.what()).find("lies outside the grid's nodes ("),
                std::string::npos)
          << refused.what();
    }
  }
  try {
    NodesCovering(Regional, {10, 20, 0, 10});
  } catch (const RegionError& refused) {
    EXPECT_STREQ(refused.what(),
                 "the region 10 to 20 N, 0 to 10 E lies outside the grid's nodes (45 to 50 N, "
                 "-30 to 60 E)");
  }
}

}  // namespace
}  // namespace quorvel
