// The lines for a view: cut at the 180th meridian and drawn in every copy
// of the world the view shows, clipped to the view, thinned keeping ends.
#include "map/map_lines.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

GeoLines Lines(std::vector<LonLat> points, LineKind kind = LineKind::Overlay) {
  GeoLines lines;
  AddGeoLine(lines, kind, points);
  return lines;
}

// A plate carrée of width x height pixels, a pixel a tenth of a degree.
MapView View(double lat, double lon, int width, int height, double degreesPerPixel = 0.1) {
  MapView view;
  view.centreLat = lat;
  view.centreLon = lon;
  view.degreesPerPixel = degreesPerPixel;
  view.width = width;
  view.height = height;
  return view;
}

TEST(MapLines, ALineAcrossTheAntimeridianIsCutAndDrawnInBothCopies) {
  const GeoLines lines = Lines({{179, 10}, {-179, 12}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points.back().lon, 180);
  EXPECT_EQ(lines[0].points.back().lat, 11);
  EXPECT_EQ(lines[1].points.front().lon, -180);
  // A view about 180: the western piece where it lies, the eastern one a
  // turn east; together one line from 179 to 181.
  const MapView view = View(11, 180, 100, 100);
  const std::vector<MapLine> drawn = ViewLines(lines, view);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_DOUBLE_EQ(drawn[0].points.front().x, view.XOf(179));
  EXPECT_DOUBLE_EQ(drawn[0].points.back().x, view.XOf(180));
  EXPECT_DOUBLE_EQ(drawn[1].points.front().x, view.XOf(180));
  EXPECT_DOUBLE_EQ(drawn[1].points.back().x, view.XOf(181));
  EXPECT_DOUBLE_EQ(drawn[1].points.back().y, view.YOf(12));
  // A view wider than the globe (-250 to 250) shows a line once for each
  // copy in it.
  const MapView wide = View(0, 0, 1000, 200, 0.5);  // 500 degrees of longitude
  EXPECT_EQ(ViewLines(Lines({{150, 0}, {160, 0}}), wide).size(), 2u);
  EXPECT_EQ(ViewLines(Lines({{10, 0}, {20, 0}}), wide).size(), 1u);
}

TEST(MapLines, LinesAreClippedToTheViewWithItsMargin) {
  const MapView view = View(0, 0, 100, 100);  // 5 degrees each way
  // Through the view, in and out and in again: two pieces, cut 2 pixels
  // outside its edges.
  const std::vector<MapLine> drawn =
      ViewLines(Lines({{-10, 0}, {0, 0}, {0, 10}, {2, 10}, {2, -1}}), view);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_DOUBLE_EQ(drawn[0].points.front().x, -2);
  EXPECT_DOUBLE_EQ(drawn[0].points.back().y, -2);
  EXPECT_DOUBLE_EQ(drawn[1].points.front().y, -2);
  EXPECT_DOUBLE_EQ(drawn[1].points.back().y, view.YOf(-1));
  // Wholly outside, and beside it: nothing.
  EXPECT_TRUE(ViewLines(Lines({{10, 0}, {20, 0}}), view).empty());
  EXPECT_TRUE(ViewLines(Lines({{-10, -10}, {10, -10}}), view).empty());
}

TEST(MapLines, PointsWithinAPixelAreLeftOutButTheEndsKept) {
  const MapView view = View(0, 0, 100, 100);  // a pixel a tenth of a degree
  std::vector<LonLat> points;
  for (int i = 0; i <= 100; ++i) points.push_back({-2 + i * 0.01, 0.001 * i});
  const std::vector<MapLine> drawn = ViewLines(Lines(points), view);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_LE(drawn[0].points.size(), 14u);
  EXPECT_GE(drawn[0].points.size(), 10u);
  EXPECT_DOUBLE_EQ(drawn[0].points.front().x, view.XOf(-2));
  EXPECT_DOUBLE_EQ(drawn[0].points.back().x, view.XOf(-1));
  EXPECT_DOUBLE_EQ(drawn[0].points.back().y, view.YOf(0.1));
}

}  // namespace
}  // namespace quorvel
