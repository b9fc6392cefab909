#include "grid/loaded_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "grid/grid_summary.h"

namespace quorvel {
namespace {

// Three rows of four nodes, 0 to 270 degrees east every 90: the columns go
// the full circle. The node at row 2, column 3 has no data.
GridImage GlobalImage() {
  GridImage image;
  image.format = GridFormat::Gtx;
  image.south = -10;
  image.west = 0;
  image.latStep = 10;
  image.lonStep = 90;
  image.rows = 3;
  image.columns = 4;
  image.values = {1, 2, 3, 4, 5, 6, NAN, 8, 9, 10, 11, 12};
  return image;
}

TEST(LoadedGrid, LookupsTellValueOutsideAndNoDataApart) {
  LoadedGrid grid;
  ASSERT_EQ(LoadedGrid::FromImage(GlobalImage(), grid), ImageFit::Loaded);
  EXPECT_EQ(grid.Columns(), 5);  // the seam column
  EXPECT_EQ(grid.FileColumns(), 4);
  EXPECT_EQ(grid.Node(5, 1), grid.Node(1, 1));
  const struct {
    float lat, lon;
    GridValue::Kind kind;
    float value;
  } cases[] = {
      {-10, 0, GridValue::Kind::Value, 1},
      {-10, 315, GridValue::Kind::Value, 2.5f},  // across the seam, back to the first column
      {-10, -45, GridValue::Kind::Value, 2.5f},  // the same point, a turn west
      {-5, 45, GridValue::Kind::Value, 3.5f},
      {0, 135, GridValue::Kind::NoData, 0},
      {10, 0, GridValue::Kind::Value, 9},
      {10.5f, 0, GridValue::Kind::Outside, 0},
      {-10.5f, 0, GridValue::Kind::Outside, 0},
  };
  for (const auto& c : cases) {
    const GridValue v = grid.ValueAt(c.lat, c.lon);
    EXPECT_EQ(v.kind, c.kind) << c.lat << " " << c.lon;
    if (v.HasValue()) {
      EXPECT_EQ(v.value, c.value) << c.lat << " " << c.lon;
    }
  }
  // As the keyboard entry and the result file compare them.
  EXPECT_EQ(ValueOrOutside(grid.ValueAt(20, 0)), OutsideValue);
  EXPECT_TRUE(std::isnan(ValueOrOutside(grid.ValueAt(0, 135))));
  EXPECT_EQ(ValueOrOutside(grid.ValueAt(10, 0)), 9);

  const GridSummary summary = SummarizeGrid(grid);
  EXPECT_EQ(summary.format, "GTX");
  EXPECT_EQ(summary.columns, 4);
  EXPECT_EQ(summary.noData, 1);
  EXPECT_EQ(summary.minimum, 1);
  EXPECT_EQ(summary.maximum, 12);
  EXPECT_EQ(summary.nodes.east, 270);
}

TEST(LoadedGrid, AnImageWithNoSpanLeavesTheGridAsItWas) {
  GridImage text;
  text.format = GridFormat::Text;
  text.textHeader = {50, 51, 10, 12, 0.5, 1};
  text.rows = text.columns = 3;
  text.values.assign(9, 0);
  text.SetNode(1, 1, 7);
  LoadedGrid grid;
  ASSERT_EQ(LoadedGrid::FromImage(std::move(text), grid), ImageFit::Loaded);
  GridImage noSpan = GlobalImage();
  noSpan.latStep = 1e-9;
  EXPECT_EQ(LoadedGrid::FromImage(std::move(noSpan), grid), ImageFit::NoSpan);
  EXPECT_EQ(grid.Format(), GridFormat::Text);
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.Node(1, 1), 7);
}

}  // namespace
}  // namespace quorvel
