#include "grid/interpolate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "number_text/float_failure.h"
#include "support/grid_fixture.h"

namespace quorvel {
namespace {

using testing::ExampleGrid;
using testing::GridFixture;

class InterpolateTest : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    grid = OpenText(ExampleGrid);
  }
  // On the loaded grid, with the bounds as the callers pass them.
  float At(float lat, float lon) const {
    const GridHeader& h = grid.Bounds();
    return ValueOrOutside(Interpolate(grid.Nodes(), static_cast<float>(h.south),
                                      static_cast<float>(h.north), static_cast<float>(h.west),
                                      static_cast<float>(h.east), lat, lon));
  }

  LoadedGrid grid;
};

TEST_F(InterpolateTest, WorkedExamplesToTheBit) {
  const struct {
    float lat, lon, result;
  } cases[] = {
      {50.25f, 10.5f, 6.0f},
      {50.75f, 11.25f, 3.75f},
      {50.0f, 10.0f, 7.0f},  // south-west corner
      {51.0f, 12.0f, 3.0f},  // north-east corner: the last row and column alone
      {51.0f, 10.5f, 1.5f},  // northern edge
      {50.5f, 12.0f, 6.0f},  // eastern edge
      {50.0f, 12.0f, 9.0f},
      {51.0f, 10.0f, 1.0f},
      {50.3f, 10.0f, 5.200004577636719f},
      {50.1f, 10.0f, 6.4000091552734375f},
      {51.000001f, 11.0f, 2.0f},  // rounds to 51 as a float: inside
      {50.5f, 9.9999999f, 4.0f},  // rounds to 10
  };
  for (const auto& c : cases) {
    EXPECT_EQ(At(c.lat, c.lon), c.result) << c.lat << " " << c.lon;
  }
}

TEST_F(InterpolateTest, PointsOutsideGiveTheOutsideValue) {
  EXPECT_EQ(OutsideValue, -8999999488.0f);
  EXPECT_NE(static_cast<double>(OutsideValue), -9.0e9);
  const float inf = HUGE_VALF;
  for (auto [lat, lon] : {std::pair{49.99f, 11.0f},
                          {51.01f, 11.0f},
                          {50.5f, 9.999999f},
                          {50.5f, 12.001f},
                          {inf, 11.0f},
                          {50.5f, -inf}}) {
    EXPECT_EQ(At(lat, lon), OutsideValue) << lat << " " << lon;
  }
}

TEST_F(InterpolateTest, EqualNodesGiveTheirValueForEveryFraction) {
  grid = OpenText("50 51 10 12 0.5 1\r\n1 2 3\r\n0.1 0.1 6\r\n0.1 0.1 9\r\n");
  for (float lat : {50.0f, 50.1234f, 50.3f, 50.4999f}) {
    for (float lon : {10.0f, 10.377f, 10.9999f}) EXPECT_EQ(At(lat, lon), 0.1f);
  }
}

TEST_F(InterpolateTest, AGridOfOneRowServesEveryLatitude) {
  grid = OpenText("50 50.4 10 12 1 1\r\n1 2 3\r\n");
  ASSERT_EQ(grid.Rows(), 1);
  EXPECT_EQ(At(50.2f, 11.5f), 2.5f);
  EXPECT_EQ(At(50.0f, 10.0f), 1.0f);
  EXPECT_EQ(At(50.4f, 12.0f), 3.0f);
  EXPECT_EQ(At(50.41f, 11.0f), OutsideValue);
}

TEST_F(InterpolateTest, ValuesAtTheLimitsOfASingle) {
  grid = OpenText("50 51 10 11 1 1\r\n3.4028235e38 3.4028235e38 3.4028235e38 3.4028235e38\r\n");
  EXPECT_EQ(At(50.5f, 10.5f), 3.4028235e38f);
  grid = OpenText("50 51 10 11 1 1\r\n-3.4028235e38 3.4028235e38 1e-45 -1e-45\r\n");
  EXPECT_EQ(At(50.5f, 10.5f), 0.0f);
}

// 1e6000 reads as an infinity. Where its node weighs nothing (0 x inf), or
// two infinities of opposite signs meet (inf - inf), the step is an invalid
// operation; where it weighs, the result is that infinity.
TEST_F(InterpolateTest, InfiniteValuesFailWhereTheRulesSay) {
  grid = OpenText("50 51 10 12 0.5 1\r\n1 2 3\r\n4 1e6000 6\r\n-1e6000 8 9\r\n");
  const float inf = HUGE_VALF;
  EXPECT_EQ(At(50.5f, 11.0f), inf);   // on the node
  EXPECT_EQ(At(50.25f, 11.0f), inf);  // half way to it
  EXPECT_EQ(At(51.0f, 10.0f), 1.0f);  // no infinity among the four nodes
  EXPECT_EQ(At(60.0f, 11.0f), OutsideValue);
  for (auto [lat, lon] : {std::pair{50.25f, 10.0f},  // +inf weighs 0
                          {50.25f, 10.5f}}) {        // -inf and +inf both weigh
    try {
      At(lat, lon);
      ADD_FAILURE() << lat << " " << lon;
    } catch (const FloatFailure& failure) {
      EXPECT_EQ(failure.Kind(), FloatFailureKind::InvalidOperation);
      EXPECT_STREQ(failure.what(), "Invalid floating point operation");
    }
  }
}

// Points read as doubles are placed as doubles: on a steep field (1000 per
// degree of longitude, as near a trench), a longitude rounded to a float
// would move the value by thousandths.
TEST(InterpolatePrecisely, PlacesThePointWithoutRoundingItToAFloat) {
  const float values[] = {0, 1000, 0, 1000};  // 2 x 2 nodes, rows from the south
  const GridNodes nodes = GridNodes::OfFloats(values, 2, 2, 2);
  const double lon = 140.123456789;
  const GridValue precise = InterpolatePrecisely(nodes, 0, 1, 140, 141, 0.5, lon);
  ASSERT_TRUE(precise.HasValue());
  EXPECT_NEAR(precise.value, 123.456789, 1e-5);
  const GridValue rounded = Interpolate(nodes, 0, 1, 140, 141, 0.5f, static_cast<float>(lon));
  EXPECT_GT(std::fabs(rounded.value - 123.456789), 1e-3);
  // Outside and no data as the float lookup tells them.
  EXPECT_EQ(InterpolatePrecisely(nodes, 0, 1, 140, 141, 0.5, 141.000001).kind,
            GridValue::Kind::Outside);
  const float holed[] = {0, NAN, 0, 1000};
  EXPECT_EQ(
      InterpolatePrecisely(GridNodes::OfFloats(holed, 2, 2, 2), 0, 1, 140, 141, 0.5, lon).kind,
      GridValue::Kind::NoData);
}

}  // namespace
}  // namespace quorvel
