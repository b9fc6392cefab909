/*
 * Checks the arithmetic that turns a region in degrees into a block of grid nodes, on layouts
 * written as constants, without opening a grid file. A region goes through NodesCovering, and the
 * block it gives can then be widened by WithBicubicMargin; both depend on whether the layout
 * closes the circle, which CutLayout works out. Regions that cannot be served come back as a
 * RegionError, whose text is compared. Blocks count rows and columns from 0 at the south-western
 * node.
 */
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
// Global grids registered at their nodes, the last column repeating the
// first: -180 to 180 and 0 to 360 at 1 degree.
constexpr NodeLayout Seamed{{-90, -180, 1, 1, 181, 361}, true, false, true};
// Here the seam lies at 0 and 180 E is an inner column, number 180, while in Seamed 180 E is both
// the first and the last column.
constexpr NodeLayout SeamedFromZero{{-90, 0, 1, 1, 181, 361}, true, false, true};

void ExpectBlock(const NodeBlock& block, const NodeBlock& expected) {
  EXPECT_EQ(block.firstRow, expected.firstRow);
  EXPECT_EQ(block.rows, expected.rows);
  EXPECT_EQ(block.firstColumn, expected.firstColumn);
  EXPECT_EQ(block.columns, expected.columns);
}

TEST(CutLayoutTest, TellsALastColumnThatRepeatsTheFirst) {
  const struct {
    const char* what;
    // 361 nodes at 1 degree span 360 degrees, so the last lies on the first; 360 nodes span 359
    // and end one step before it. 1/60 has no exact double, so a full turn of such steps cannot be
    // counted on to give exactly 360.
    NodePlacement nodes;
    bool wraps, fullCircle, repeats;
  } cases[] = {
      {"-180 to 180 with both ends", {-90, -180, 1, 1, 181, 361}, true, false, true},
      {"0 to 360 with both ends", {-90, 0, 1, 1, 181, 361}, true, false, true},
      {"a step that rounds", {-90, -180, 1.0 / 60, 1.0 / 60, 10801, 21601}, true, false, true},
      {"the full circle without it", {-90, -180, 1, 1, 181, 360}, true, true, false},
      {"a column short of the full circle", {-90, -180, 1, 1, 181, 359}, true, false, false},
      {"a text grid does not wrap", {-90, -180, 1, 1, 181, 361}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NodeLayout layout = CutLayout(c.nodes, c.wraps, c.fullCircle);
    EXPECT_EQ(layout.lastRepeatsFirst, c.repeats);
    // Either kind of closed circle counts only in a format that wraps: the text grid has 361
    // columns and still does not go round.
    EXPECT_EQ(layout.GoesRound(), c.wraps && (c.fullCircle || c.repeats));
  }
}

TEST(NodesCoveringTest, TakesTheSmallestBlockOfWholeNodesAroundTheRegion) {
  const struct {
    const char* what;
    NodeLayout grid;
    // Order: south, north, west, east. For 30 to 60 N, 0 to 40 E at 0.25 degrees, the first row is
    // (30 + 90) / 0.25 = 480 with 30 / 0.25 + 1 = 121 rows, and the first column is 180 / 0.25 =
    // 720 with 40 / 0.25 + 1 = 161 columns.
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
      {"a repeated last column: across its seam", Seamed, {-30, 30, 150, -120}, {60, 61, 330, 91}},
      {"a repeated last column: a turn from its western edge",
       Seamed,
       {-90, 90, -180, 180},
       {0, 181, 0, 361}},
      {"a repeated last column: up to it", Seamed, {0, 10, 170, 180}, {90, 11, 350, 11}},
      {"from 0: across 180", SeamedFromZero, {-30, 30, 150, -120}, {60, 61, 150, 91}},
      {"from 0: across its seam", SeamedFromZero, {0, 10, -10, 10}, {90, 11, 350, 21}},
      {"a turn or more holds a grid short of it", Regional, {46, 47, 0, 360}, {4, 5, 0, 361}},
  };
  // Where the last column repeats the first, a turn is 360 columns, not 361: from 150 E, column
  // 330, the 91 columns end at 420 - 360 = 60, which is 120 W. In the last case, 0 to 360 would
  // meet Regional in two parts, but a region of a whole turn takes the entire grid instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectBlock(NodesCovering(c.grid, c.region), c.block);
  }
}

TEST(WithBicubicMarginTest, AddsANodeOnEachSideWhereTheGridHasIt) {
  const struct {
    const char* what;
    NodeLayout grid;
    // At the southern edge only, rows 0 to 4 gain just row 5, while columns 100 to 140 gain two on
    // each side and become 98 to 142, 45 in all. On a closed circle the block stops at one turn:
    // 1439 columns from 5 become 1440 from 4, not 1441.
    NodeBlock block, wider;
  } cases[] = {
      {"inside", Global, {480, 121, 720, 161}, {479, 123, 719, 163}},
      // At an edge of the grid bicubic makes up the nodes beyond it from
      // their neighbours along it: one more along it.
      {"at the southern and western edges", Regional, {0, 5, 0, 41}, {0, 7, 0, 43}},
      {"at the northern and eastern edges", Regional, {16, 5, 320, 41}, {14, 7, 318, 43}},
      {"at the southern edge only", Regional, {0, 5, 100, 41}, {0, 6, 98, 45}},
      {"a text grid", Text, {7, 2, 11, 2}, {5, 4, 9, 4}},
      {"across the seam", Global, {320, 81, 1400, 81}, {319, 83, 1399, 83}},
      {"from the first column, across the seam", Global, {320, 81, 0, 41}, {319, 83, 1439, 43}},
      {"a turn less one column", Global, {0, 721, 5, 1439}, {0, 721, 4, 1440}},
      {"the whole turn", Global, {0, 721, 0, 1440}, {0, 721, 0, 1440}},
      {"a repeated last column: across its seam", Seamed, {60, 61, 330, 91}, {59, 63, 329, 93}},
      {"a repeated last column: a turn", Seamed, {0, 181, 5, 360}, {0, 181, 4, 361}},
      {"a repeated last column: all of it", Seamed, {0, 181, 0, 361}, {0, 181, 0, 361}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectBlock(WithBicubicMargin(c.grid, c.block), c.wider);
  }
}

TEST(NodesCoveringTest, RefusesARegionThatMeetsAGridShortOfTheCircleInTwoParts) {
  const struct {
    const char* what;
    // Going east from 20 to 10 means 20 to 370. The grid's -30 to 60 is met at 20 to 60 and, a
    // turn on, at 330 to 370, which is -30 to 10. One block cannot hold both without the gap
    // between them.
    Region region;
    // Only the first message suggests giving the western edge first, as the second region's edges
    // are already in order.
    const char* words;
  } cases[] = {
      {"western edge given east of the eastern",
       {46, 47, 20, 10},
       "the region 46 to 47 N, 20 to 10 E goes east from 20 E round to 10 E and meets the grid "
       "(-30 to 60 E), which does not go round the globe, in two parts (-30 to 10 E and 20 to "
       "60 E); cut each part alone, or give the western edge first"},
      {"a region round the back",
       {46, 47, 50, 340},
       "the region 46 to 47 N, 50 to 340 E goes east from 50 E round to 340 E and meets the grid "
       "(-30 to 60 E), which does not go round the globe, in two parts (-30 to -20 E and 50 to "
       "60 E); cut each part alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      NodesCovering(Regional, c.region);
      // Reached only when nothing was thrown; without it an accepted region would pass unnoticed.
      ADD_FAILURE() << "not refused";
    } catch (const RegionError& refused) {
      EXPECT_STREQ(refused.what(), c.words);
    }
  }
}

TEST(RegionReadingTest, TellsHowAWesternEdgeEastOfTheEasternIsReadOnAGridShortOfTheCircle) {
  // 350 E is 10 W, so the grid is met in one stretch, -10 to 10, and the region is taken with this
  // note instead of being refused.
  EXPECT_EQ(RegionReading(Regional, {46, 47, 350, 10}),
            "the region's western edge 350 lies east of its eastern edge 10: it is read as going "
            "east from 350 E round to 10 E, which takes -10 to 10 E of the grid (-30 to 60 E), a "
            "grid that does not go round the globe; give the western edge first for the region "
            "between them");
  // Nothing to tell: edges in order, a grid that goes round, or one that
  // does not wrap (where it is refused).
  EXPECT_EQ(RegionReading(Regional, {46, 47, 10, 20}), "");
  EXPECT_EQ(RegionReading(Global, {46, 47, 170, -170}), "");
  EXPECT_EQ(RegionReading(Seamed, {46, 47, 170, -170}), "");
  EXPECT_EQ(RegionReading(Text, {46, 47, 15, 14}), "");
}

TEST(NodesCoveringTest, RefusesARegionOffTheGridWithItsBoundsAndTheGrids) {
  const struct {
    const char* what;
    NodeLayout grid;
    // 373 to 375 E is 13 to 15 E a turn on, which lies within Text's columns, so that case is
    // refused only because a text grid does not wrap.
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
  // The loop looks for a fragment of the message; here the whole sentence is compared. The region
  // is that of the loop's first case, which reports a missing refusal.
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
