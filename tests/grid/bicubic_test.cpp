#include "grid/bicubic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "grid/loaded_grid.h"
#include "number_text/float_failure.h"

namespace quorvel {
namespace {

// A regional grid of rows x columns nodes one degree apart from (0, 0), node
// (i, j) (column i east, row j north, from 0) holding f(i, j).
struct RegionalGrid {
  RegionalGrid(std::int32_t rows, std::int32_t columns, const std::function<float(int, int)>& f)
      : values(static_cast<std::size_t>(rows * columns)) {
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) values[static_cast<std::size_t>(j * columns + i)] = f(i, j);
    }
    nodes = GridNodes::OfFloats(values.data(), rows, columns, columns);
  }
  GridValue At(float lat, float lon) const {
    return InterpolateBicubic(nodes, 0, static_cast<float>(nodes.rows - 1), 0,
                              static_cast<float>(nodes.columns - 1), lat, lon);
  }
  std::vector<float> values;
  GridNodes nodes;
};

// A grid that goes the full circle, 0 to 270 degrees east every 90, with
// rows from -90 to 90 every 45: node (i, j) holds 10 i + j, so that a value
// tells which node it came from.
GridImage GlobeImage() {
  GridImage image;
  image.format = GridFormat::Gtx;
  image.south = -90;
  image.west = 0;
  image.latStep = 45;
  image.lonStep = 90;
  image.rows = 5;
  image.columns = 4;
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 4; ++i) image.values.push_back(static_cast<float>(10 * i + j));
  }
  return image;
}

// Values worked out by hand from Keys' kernel. Halfway across a cell the
// weights of the four nodes along an axis are -1/16, 9/16, 9/16, -1/16; at a
// node they are 0, 1, 0, 0.
TEST(Bicubic, WorkedCases) {
  const RegionalGrid linear(6, 6, [](int i, int j) { return 1 + 0.5f * i + 0.25f * j; });
  const RegionalGrid quadratic(
      6, 6, [](int i, int j) { return static_cast<float>(i * i + i * j - j * j); });
  // u = i^2 + 2 j^2 on 4 x 4 nodes: the edge rules' own values show.
  const RegionalGrid curved(4, 4,
                            [](int i, int j) { return static_cast<float>(i * i + 2 * j * j); });
  const struct {
    const char* what;
    const RegionalGrid& grid;
    float lat, lon, value;
  } cases[] = {
      {"a node gives the node", quadratic, 2, 3, 3 * 3 + 3 * 2 - 2 * 2},
      {"a corner node", quadratic, 5, 5, 25},
      {"a linear field, inside", linear, 2.5f, 2.25f, 1 + 0.5f * 2.25f + 0.25f * 2.5f},
      {"a linear field, in a corner cell", linear, 0.5f, 0.5f, 1.375f},
      {"a linear field, at the eastern edge", linear, 2.75f, 4.5f, 1 + 2.25f + 0.6875f},
      {"a quadratic field, inside", quadratic, 1.5f, 2.25f, 2.25f * 2.25f + 2.25f * 1.5f - 2.25f},
      // The node beyond the west edge in row 2 makes the Laplacian zero:
      // 4 u(0,2) - u(1,2) - u(0,1) - u(0,3) = 32 - 9 - 2 - 18 = 3; with
      // 8, 9, 12 inside: (-3 + 72 + 81 - 12) / 16.
      {"the western edge", curved, 2, 0.5f, 138.0f / 16},
      // In the edge row only the second difference across the edge is
      // zero: 2 u(0,0) - u(1,0) = -1; with 0, 1, 4: (1 + 0 + 9 - 4) / 16.
      {"the south-western corner's row", curved, 0, 0.5f, 6.0f / 16},
      // All sixteen: the corner node beyond both edges is -1 + -2 - 0 = -3,
      // and the rows weigh -42, 6, 42, 138 (sixteenths): (42 + 54 + 378 -
      // 138) / 256.
      {"the south-western corner's cell", curved, 0.5f, 0.5f, 336.0f / 256},
  };
  for (const auto& c : cases) {
    const GridValue v = c.grid.At(c.lat, c.lon);
    ASSERT_TRUE(v.HasValue()) << c.what;
    EXPECT_NEAR(v.value, c.value, 2e-6) << c.what;
  }
  EXPECT_EQ(quadratic.At(2, 3).value, 11.0f);  // a node exactly
  EXPECT_EQ(quadratic.At(6, 3).kind, GridValue::Kind::Outside);
  EXPECT_EQ(quadratic.At(2, -0.01f).kind, GridValue::Kind::Outside);
}

TEST(Bicubic, ANodeWithNoDataIsLeftOutWhileHalfTheWeightIsLeft) {
  RegionalGrid grid(6, 6, [](int i, int j) { return 1 + 0.5f * i + 0.25f * j; });
  grid.values[2 * 6 + 2] = NAN;  // node (2, 2)
  // Halfway across the cell from (2, 2), which weighs 81/256: what is left
  // weighs 175/256, and the value is (2.875 - 81/256 * 2.5) / (175/256).
  GridValue v = grid.At(2.5f, 2.5f);
  ASSERT_TRUE(v.HasValue());
  EXPECT_NEAR(v.value, 533.5f / 175, 1e-6);
  // An outer node of the sixteen weighs -9/256 there: what is left weighs
  // more than the whole.
  v = grid.At(1.5f, 3.5f);
  ASSERT_TRUE(v.HasValue());
  EXPECT_NEAR(v.value, (1 + 1.75f + 0.375f + 9.0f / 256 * 2.5f) / (265.0f / 256), 1e-6);
  // Near the node it weighs 0.9765^2 = 0.95: too little is left.
  EXPECT_EQ(grid.At(2.1f, 2.1f).kind, GridValue::Kind::NoData);
  EXPECT_EQ(grid.At(2, 2).kind, GridValue::Kind::NoData);
  // Two cells away it is not one of the sixteen.
  EXPECT_TRUE(grid.At(4.5f, 4.5f).HasValue());
}

// As every other step of the system: opposite infinities that meet are an
// invalid operation; one infinity gives an infinite value.
TEST(Bicubic, InfiniteValuesThatMeetRaise) {
  RegionalGrid grid(6, 6, [](int, int) { return 1.0f; });
  grid.values[2 * 6 + 2] = INFINITY;
  const GridValue one = grid.At(2.5f, 2.5f);
  ASSERT_TRUE(one.HasValue());
  EXPECT_EQ(one.value, INFINITY);
  grid.values[2 * 6 + 3] = -INFINITY;
  EXPECT_THROW(grid.At(2.5f, 2.5f), FloatFailure);
  EXPECT_TRUE(grid.At(4.5f, 0.5f).HasValue());  // neither is among its sixteen
}

TEST(Bicubic, TheSeamAndThePoles) {
  LoadedGrid grid;
  ASSERT_EQ(LoadedGrid::FromImage(GlobeImage(), grid), ImageFit::Loaded);
  const auto at = [&grid](float lat, float lon) {
    const GridValue v = grid.ValueAt(lat, lon, InterpolationMethod::Bicubic);
    EXPECT_TRUE(v.HasValue()) << lat << " " << lon;
    return v.value;
  };
  // On the equator's row (j = 2), halfway between 0 and 90 east: columns
  // 270, 0, 90, 180 give (-32 + 18 + 108 - 22) / 16.
  EXPECT_FLOAT_EQ(at(0, 45), 72.0f / 16);
  // Across the seam, between 270 and 360: columns 180, 270, 0, 90 give
  // (-22 + 288 + 18 - 12) / 16; a turn west is the same point.
  EXPECT_FLOAT_EQ(at(0, 315), 272.0f / 16);
  EXPECT_EQ(at(0, -45), at(0, 315));
  // Halfway from 45 N to the pole at 0 east: rows 0, 45 and 90 N of column
  // 0 (2, 3, 4), then beyond the pole the 45 N row half a turn round, in
  // column 180 (23): (-2 + 27 + 36 - 23) / 16.
  EXPECT_FLOAT_EQ(at(67.5f, 0), 38.0f / 16);
  // The same towards the south pole at 90 east: 12, 11, 10, then row 1 of
  // column 270 (31): (-12 + 99 + 90 - 31) / 16.
  EXPECT_FLOAT_EQ(at(-67.5f, 90), 146.0f / 16);
}

// The lookup reads the sixteen nodes straight from the values where they all
// lie inside the grid; read through the edge rules instead they give the
// same bits, over regional and global grids with nodes of no data.
TEST(Bicubic, DirectReadsGiveTheBitsOfTheEdgeRules) {
  std::mt19937 random(24);
  std::uniform_real_distribution<float> unit(0, 1);
  RegionalGrid regional(9, 12, [&](int, int) { return 100 * unit(random) - 50; });
  regional.values[40] = regional.values[77] = NAN;
  GridImage image = GlobeImage();
  image.values[6] = NAN;
  LoadedGrid global;
  ASSERT_EQ(LoadedGrid::FromImage(std::move(image), global), ImageFit::Loaded);
  struct Case {
    const GridNodes* nodes;
    float south, north, west, east;
  };
  const Case grids[] = {{&regional.nodes, 0, 8, 0, 11}, {&global.Nodes(), -90, 90, 0, 360}};
  int compared = 0;
  for (const Case& g : grids) {
    for (int k = 0; k < 20000; ++k) {
      const float lat = g.south + (g.north - g.south) * unit(random);
      const float lon = g.west + (g.east - g.west) * unit(random);
      const GridValue direct =
          InterpolateBicubic(*g.nodes, g.south, g.north, g.west, g.east, lat, lon);
      const GridValue edges =
          InterpolateBicubicThroughEdges(*g.nodes, g.south, g.north, g.west, g.east, lat, lon);
      ASSERT_EQ(direct.kind, edges.kind) << lat << " " << lon;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(direct.value),
                std::bit_cast<std::uint32_t>(edges.value))
          << lat << " " << lon;
      compared += direct.HasValue();
    }
  }
  EXPECT_GT(compared, 30000);
}

}  // namespace
}  // namespace quorvel
