#include "map/map_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "map/map_session.h"
#include "map/map_text.h"
#include "support/grid_files.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

TEST(MapView, PixelsAndCoordinatesMapBothWays) {
  MapView view{46, 14, 0.01, 400, 300};
  EXPECT_DOUBLE_EQ(view.LonAt(200), 14);
  EXPECT_DOUBLE_EQ(view.LatAt(150), 46);
  EXPECT_DOUBLE_EQ(view.LonAt(0), 12);
  EXPECT_DOUBLE_EQ(view.LatAt(0), 47.5);  // north at the top
  for (const double lat : {45.0, 46.123, 47.5}) EXPECT_NEAR(view.LatAt(view.YOf(lat)), lat, 1e-12);
  for (const double lon : {12.0, 13.37, 16.0}) EXPECT_NEAR(view.LonAt(view.XOf(lon)), lon, 1e-12);

  // Zooming keeps the point under the pointer; a drag moves the area with it.
  const double lat = view.LatAt(37), lon = view.LonAt(311);
  view.ZoomAbout(2.5, 311, 37);
  EXPECT_NEAR(view.LatAt(37), lat, 1e-12);
  EXPECT_NEAR(view.LonAt(311), lon, 1e-12);
  EXPECT_DOUBLE_EQ(view.degreesPerPixel, 0.004);
  view.Pan(10, -20, 321);
  EXPECT_NEAR(view.LatAt(17), lat, 1e-12);
  EXPECT_NEAR(view.LonAt(321), lon, 1e-12);
}

TEST(MapView, FitShowsTheBoxWholeAndCentred) {
  GeoBox box;
  box.Include(45, 13);
  box.Include(47, 16);
  box.Include(48.2, 14);  // a point north of a grid widens the view
  const MapView view = FitView(box, 600, 400);
  EXPECT_DOUBLE_EQ(view.centreLat, 46.6);
  EXPECT_DOUBLE_EQ(view.centreLon, 14.5);
  EXPECT_LE(view.YOf(48.2), view.height);
  EXPECT_GE(view.YOf(48.2), 0);
  EXPECT_GE(view.XOf(13), 0);
  EXPECT_LE(view.XOf(16), view.width);
  // The longer side, with its margin, fills its direction: 3.2 degrees x 1.1
  // over 400 pixels of height.
  EXPECT_NEAR(view.degreesPerPixel, 3.2 * 1.1 / 400, 1e-15);
}

// A regional view is equirectangular about its middle latitude: at 46 N a
// degree of longitude is drawn cos 46° as wide as a degree of latitude; a
// view of the whole globe is a plate carrée. Zoom and pan keep the point
// under the pointer either way.
TEST(MapView, RegionalViewsKeepTheirShape) {
  GeoBox region;
  region.Include(45, 13);
  region.Include(47, 16);
  MapView view = FitView(region, 600, 400);
  const double degreeWide = view.XOf(15) - view.XOf(14);
  const double degreeHigh = view.YOf(45) - view.YOf(46);
  EXPECT_NEAR(degreeWide / degreeHigh, std::cos(46 * 3.14159265358979323846 / 180), 1e-12);
  EXPECT_GE(view.XOf(13), 0);
  EXPECT_LE(view.XOf(16), view.width);
  for (const double lon : {12.5, 13.37, 16.2}) EXPECT_NEAR(view.LonAt(view.XOf(lon)), lon, 1e-12);
  const double lat = view.LatAt(37), lon = view.LonAt(311);
  view.ZoomAbout(2.5, 311, 37);
  EXPECT_NEAR(view.LonAt(311), lon, 1e-12);
  view.Pan(10, -20, 321);
  EXPECT_NEAR(view.LatAt(17), lat, 1e-12);
  EXPECT_NEAR(view.LonAt(321), lon, 1e-12);

  GeoBox globe;
  globe.Include(-90, -180);
  globe.Include(90, 180);
  MapView world = FitView(globe, 800, 600);
  EXPECT_EQ(world.lonScale, 1);
  // Zoomed into a global grid at 46 N, the view takes the region's shape.
  world.centreLat = 46;
  for (int k = 0; k < 12; ++k) world.ZoomAbout(1.5, 400, 300);
  EXPECT_NEAR(world.lonScale, std::cos(46 * 3.14159265358979323846 / 180), 1e-12);
  // Zooming out again comes back to the plate carree without a jump.
  double before = world.lonScale;
  for (int k = 0; k < 12; ++k) {
    world.ZoomAbout(1 / 1.5, 400, 300);
    EXPECT_LT(std::fabs(world.lonScale - before), 0.2);
    before = world.lonScale;
  }
  EXPECT_EQ(world.lonScale, 1);
}

// Zooming out stops where the whole globe fits, and the view never shows a
// band beyond a pole while it shows less than pole to pole.
TEST(MapView, TheViewStaysOnTheGlobe) {
  MapView view{46, 14, 0.01, 800, 600};
  for (int k = 0; k < 40; ++k) {
    view.ZoomAbout(0.5, 100, 100);
    view.ClampToGlobe();
  }
  EXPECT_NEAR(view.LonAt(view.width) - view.LonAt(0), 360, 1e-9);
  EXPECT_EQ(view.centreLat, 0);
  view.ZoomAbout(4, 400, 300);
  view.Pan(0, 1e6);
  view.ClampToGlobe();
  EXPECT_NEAR(view.LatAt(0), 90, 1e-9);
  view.Pan(0, -1e7);
  view.ClampToGlobe();
  EXPECT_NEAR(view.LatAt(view.height), -90, 1e-9);
}

TEST(MapText, KeyboardTextsGiveThePointToAHundredthOfASecond) {
  const struct {
    double lat, lon;
    std::array<std::string, 6> texts;  // Edit1 to Edit6
  } cases[] = {
      {46.505556, 15.25, {"46", "15", "30", "15", "20.00", "0.00"}},
      {-33.5, -70.000001, {"-33", "-70", "-30", "-0", "-0.00", "-0.00"}},
      {0.0000013, 179.9999999, {"0", "180", "0", "0", "0.00", "0.00"}},
      {10.99999999, 0.5, {"11", "0", "0", "30", "0.00", "0.00"}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyboardTexts(c.lat, c.lon), c.texts) << c.lat;
  EXPECT_EQ(DegreesMinutesSecondsText(-0.5), "-0\u00B0 30' 00.00\"");
  EXPECT_EQ(DegreesMinutesSecondsText(46.505556), "46\u00B0 30' 20.00\"");
}

TEST(MapScene, GraticuleStepsAreRoundAndLabelled) {
  // 0.01 degrees a pixel: lines at least 60 pixels apart, so a step of 1
  // degree; labels in degrees.
  const MapView wide{46, 14, 0.01, 400, 300};
  std::vector<std::string> meridians;
  for (const GraticuleLine& line : Graticule(wide)) {
    if (line.meridian) meridians.push_back(line.label);
  }
  EXPECT_EQ(meridians, (std::vector<std::string>{"12\u00B0E", "13\u00B0E", "14\u00B0E", "15\u00B0E",
                                                 "16\u00B0E"}));
  const struct {
    double degrees, step;
    Axis axis;
    const char* label;
  } cases[] = {
      {46, 1, Axis::Latitude, "46\u00B0N"},
      {-10.5, 0.5, Axis::Latitude, "10\u00B030'S"},
      {0, 1, Axis::Latitude, "0\u00B0"},
      {-0.25, 0.25, Axis::Longitude, "0\u00B015'W"},
      {45.5, 0.5, Axis::Longitude, "45\u00B030'E"},
      {10 + 5 / 3600.0, 5 / 3600.0, Axis::Longitude, "10\u00B000'05\"E"},
      {180, 30, Axis::Longitude, "180\u00B0"},
      {-180, 30, Axis::Longitude, "180\u00B0"},
      {200, 10, Axis::Longitude, "160\u00B0W"},
      {-1790, 10, Axis::Longitude, "10\u00B0E"},
      {360, 10, Axis::Longitude, "0\u00B0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AngleLabel(c.degrees, c.step, c.axis), c.label) << c.degrees;
}

// Colour-bar ticks at round values, with as many decimals as their step
// needs; one tick for a grid of one value.
TEST(MapScene, ColourBarTicksAreRound) {
  auto labels = [](float minimum, float maximum) {
    std::string text;
    for (const ColourBarTick& tick : ColourBarTicks({minimum, maximum})) {
      text += (text.empty() ? "" : " ") + tick.label;
      EXPECT_GE(tick.fraction, 0);
      EXPECT_LE(tick.fraction, 1);
    }
    return text;
  };
  EXPECT_EQ(labels(-107.0f, 85.4f), "-100 -50 0 50");
  EXPECT_EQ(labels(1, 9), "2 4 6 8");
  EXPECT_EQ(labels(46.9f, 47.7f), "47.0 47.2 47.4 47.6");
  EXPECT_EQ(labels(-0.3f, 0.7f), "-0.2 0.0 0.2 0.4 0.6");
  EXPECT_EQ(labels(-0.3f, 1.1f), "-0.25 0.00 0.25 0.50 0.75 1.00");
  EXPECT_EQ(labels(0, 100), "0 20 40 60 80 100");
  EXPECT_EQ(labels(12.5f, 12.5f), "12.500");
  EXPECT_EQ(ColourBarTicks({12.5f, 12.5f}).front().fraction, 0.5);
  EXPECT_DOUBLE_EQ(ColourBarTicks({0, 100})[1].fraction, 0.2);
}

// Meridians end at the poles, and the pointer beyond a pole reports nothing:
// a global view is wider than the globe is high.
TEST(MapScene, NothingBeyondThePoles) {
  GeoBox globe;
  globe.Include(-90, -180);
  globe.Include(90, 180);
  const MapView view = FitView(globe, 800, 600);
  ASSERT_GT(view.LatAt(0), 90);  // bands above and below the globe
  for (const GraticuleLine& line : Graticule(view)) {
    if (!line.meridian) continue;
    EXPECT_NEAR(line.from, view.YOf(90), 1e-9) << line.label;
    EXPECT_NEAR(line.to, view.YOf(-90), 1e-9) << line.label;
  }
  const auto none = std::make_unique<ProgramState>();
  EXPECT_EQ(HoverText(*none, view.LatAt(1), 0), "");
  EXPECT_EQ(
      HoverText(*none, 45, 0).rfind("lat\u00A045.000000\u00A0(45\u00B0\u00A000'\u00A000.00\")", 0),
      0u);
}

// Few points are drawn large and solid; many, small and faint, so that a
// hundred thousand show where they crowd rather than one black block.
TEST(MapScene, PointsGetSmallerAndFainterByTheirCount) {
  const struct {
    std::int64_t count;
    double radius, opacity;
  } cases[] = {{1, 4, 1},        {100, 4, 1},      {1000, 3, 1},
               {10000, 2, 0.65}, {100000, 1, 0.3}, {10000000, 1, 0.15}};
  for (const auto& c : cases) {
    double radius = 0, opacity = 0;
    PointLook(c.count, radius, opacity);
    EXPECT_NEAR(radius, c.radius, 1e-12) << c.count;
    EXPECT_NEAR(opacity, c.opacity, 1e-12) << c.count;
  }
}

class MapShadingTest : public testing::ProgramFixture {};

TEST_F(MapShadingTest, ColoursFollowTheValuesAndNoDataIsGrey) {
  // 0 to 2 north, 10 to 16 east, nodes a degree apart in latitude and two in
  // longitude; rows from the south: 1 3 3 3 / 4 5 no-data 6 / 9 8 7 6.
  ASSERT_TRUE(SelectGrid(folder.Write(
      "grid.gtx",
      testing::GtxBytes(0, 10, 1, 2, 3, 4, {1, 3, 3, 3, 4, 5, -88.8888f, 6, 9, 8, 7, 6}))));
  const ValueRange range = LoadedGridRange(*state);
  EXPECT_EQ(range.minimum, 1);
  EXPECT_EQ(range.maximum, 9);
  // Pixels an eighth of a degree wide whose centres fall on the nodes: the
  // north-western pixel's centre is the node at 2 N 10 E.
  const MapView view{0.0625, 13.9375, 0.125, 64, 32};
  std::vector<Rgb> pixels(64 * 32);
  ShadeGrid(state->Grid.Loaded, InterpolationMethod::Bilinear, view, range, ColourSpan::WholeGrid,
            pixels.data());
  auto colourAt = [&](double lat, double lon) {
    const int x = static_cast<int>(std::floor(view.XOf(lon)));
    const int y = static_cast<int>(std::floor(view.YOf(lat)));
    return pixels[static_cast<std::size_t>(y * view.width + x)];
  };
  EXPECT_EQ(colourAt(0, 10), ScaleColour(0));    // the minimum, 1
  EXPECT_EQ(colourAt(2, 10), ScaleColour(1));    // the maximum, 9
  EXPECT_EQ(colourAt(1, 14), NoDataGrey);        // the no-data node
  EXPECT_EQ(colourAt(0.5, 15), NoDataGrey);      // a cell next to it
  EXPECT_EQ(colourAt(-0.5, 12), MapBackground);  // south of the grid
  EXPECT_EQ(colourAt(1, 17), MapBackground);     // east of it
  EXPECT_NE(ScaleColour(0), ScaleColour(1));

  // The scene: no message, round ticks between the minimum and the maximum,
  // the caption of a geoid format (this grid is a GTX), the keyboard point's
  // crosshair only while both coordinates are valid.
  MapScene scene = BuildScene(*state, view, range, 200, 100);
  EXPECT_EQ(scene.message, "");
  ASSERT_EQ(scene.colourBar.size(), 4u);
  EXPECT_EQ(scene.colourBar.front().label, "2");
  EXPECT_EQ(scene.colourBar.back().label, "8");
  EXPECT_EQ(scene.colourBarCaption, "geoid height (m)");
  EXPECT_FALSE(scene.crosshair);
  state->Keyboard.LatValid = state->Keyboard.LonValid = true;
  state->Keyboard.KeyLat = 1.5;
  state->Keyboard.KeyLon = 11;
  scene = BuildScene(*state, view, range, 200, 100);
  ASSERT_TRUE(scene.crosshair);
  EXPECT_DOUBLE_EQ(scene.crosshair->x, view.XOf(11));
  EXPECT_DOUBLE_EQ(scene.crosshair->y, view.YOf(1.5));
}

TEST_F(MapShadingTest, PointsOffTheGridWidenTheViewAndAreHollow) {
  ASSERT_TRUE(SelectGridText(testing::ExampleGrid));  // 50 to 51 N, 10 to 12 E
  ASSERT_TRUE(SelectPoints("IN 50.5 11 0\r\nOUT 53 9 0\r\n"));
  const GeoBox box = MapContents(*state);
  EXPECT_EQ(box.north, 53);
  EXPECT_EQ(box.west, 9);
  EXPECT_EQ(box.east, 12);
  const MapView view = FitView(box, 300, 300);
  const MapScene scene = BuildScene(*state, view, LoadedGridRange(*state), 400, 400);
  ASSERT_EQ(scene.points.size(), 2u);
  EXPECT_EQ(scene.points[0].kind, MapPoint::Kind::Inside);
  EXPECT_EQ(scene.points[1].kind, MapPoint::Kind::Outside);
  EXPECT_DOUBLE_EQ(scene.points[1].x, view.XOf(9));
  EXPECT_DOUBLE_EQ(scene.points[1].y, view.YOf(53));
}

// A regional grid across the 180th meridian (170 to 190 E): points a turn
// or two away are drawn where their values come from, by the grid, and a
// point next to a node with no data is drawn as such.
TEST_F(MapShadingTest, PointsAreDrawnWhereTheGridLooksThemUp) {
  std::vector<float> values(11 * 21, 5.0f);
  values[5 * 21 + 15] = -88.8888f;  // the node at 45 N 185 E
  ASSERT_TRUE(
      SelectGrid(folder.Write("across.gtx", testing::GtxBytes(40, 170, 1, 1, 11, 21, values))));
  ASSERT_TRUE(SelectPoints("A 42 -175 0\r\nB 42 545 0\r\nC 42 175 0\r\nD 45 185 0\r\n"));
  const GeoBox box = MapContents(*state);
  EXPECT_EQ(box.west, 170);
  EXPECT_EQ(box.east, 190);
  const MapView view = FitView(box, 300, 300);
  const MapScene scene = BuildScene(*state, view, LoadedGridRange(*state), 400, 400);
  ASSERT_EQ(scene.points.size(), 4u);
  EXPECT_DOUBLE_EQ(scene.points[0].x, view.XOf(185));
  EXPECT_DOUBLE_EQ(scene.points[1].x, view.XOf(185));
  EXPECT_DOUBLE_EQ(scene.points[2].x, view.XOf(175));
  EXPECT_EQ(scene.points[0].kind, MapPoint::Kind::Inside);
  EXPECT_EQ(scene.points[3].kind, MapPoint::Kind::NoData);
  EXPECT_EQ(scene.title, "across.gtx");  // the file's name, without its folder
}

// A global grid given from 180 W, viewed across the 180th meridian as a
// user zoomed on Fiji would: every point is drawn beside the view's middle,
// the read-out and the clicks tell longitudes within 180 east and west, and
// a drag of a whole width keeps the points in view; zoomed in, meridians are
// drawn cos 18 degrees as far apart as parallels.
TEST_F(MapShadingTest, APacificViewAcrossTheAntimeridian) {
  std::vector<float> values(19 * 36);
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(k % 17);
  ASSERT_TRUE(
      SelectGrid(folder.Write("globe.gtx", testing::GtxBytes(-90, -180, 10, 10, 19, 36, values))));
  ASSERT_TRUE(SelectPoints("A -17 -179.9 0\r\nB -17 -175.2 0\r\nC -18 178.4 0\r\n"));
  MapSession session(*state);
  session.Prepare(800, 640);
  // The whole globe: the frame holds one turn and the poles, no more.
  const MapFrame& world = session.Scene().frame;
  EXPECT_NEAR(world.width, 2 * world.height, 2);
  // Zoomed about Fiji to about 20 degrees across, then Fiji dragged to the
  // middle.
  const MapView& globe = session.Scene().view;
  const double fromX = world.left + globe.XOf(180), fromY = world.top + globe.YOf(-17.5);
  session.Wheel(16, fromX, fromY);
  session.Prepare(800, 640);
  const double toX = world.left + world.width / 2.0, toY = world.top + world.height / 2.0;
  session.Press(fromX, fromY);
  session.MoveTo(toX, toY);
  session.Release(toX, toY);
  session.Prepare(800, 640);
  const MapScene& scene = session.Scene();
  EXPECT_NEAR(scene.view.lonScale, std::cos(17.5 * 3.14159265358979323846 / 180), 0.01);
  for (const MapPoint& point : scene.points) {
    EXPECT_GE(point.x, 0);
    EXPECT_LE(point.x, scene.view.width);
  }
  const double x = scene.frame.left + scene.points[1].x, y = scene.frame.top + scene.points[1].y;
  EXPECT_NE(session.Hover(x, y).find("lon\u00A0-175.19"), std::string::npos) << session.Hover(x, y);
  session.Press(x, y);
  const std::optional<GeoPoint> clicked = session.Release(x, y);
  ASSERT_TRUE(clicked);
  EXPECT_NEAR(clicked->lon, -175.2, 0.01);
  // Dragged a whole width east and back west: the points stay where they are.
  for (const double dx : {1.0 * scene.view.width, -2.0 * scene.view.width}) {
    session.Press(400, 300);
    for (int step = 1; step <= 10; ++step) session.MoveTo(400 + dx * step / 10, 300);
    session.Release(400 + dx, 300);
    session.Prepare(800, 640);
    const MapPoint& point = session.Scene().points[0];
    const double lon = session.PointAt(session.Scene().frame.left + point.x, 300).lon;
    EXPECT_LE(std::fabs(lon), 180);
    EXPECT_NEAR(lon, -179.9, 0.01);
  }
  // A press off the map (the colour bar) picks no point.
  session.Press(795, 300);
  EXPECT_FALSE(session.Release(795, 300));
}

// A press and release chooses a point only on the drawn map: not on the
// read-out below it, the colour bar, the graticule's labels, or beyond
// either pole of a globe zoomed out. The same rule serves every window.
TEST_F(MapShadingTest, ClicksChooseAPointOnlyOnTheMap) {
  std::vector<float> values(19 * 36, 1.0f);
  ASSERT_TRUE(
      SelectGrid(folder.Write("globe.gtx", testing::GtxBytes(-90, -180, 10, 10, 19, 36, values))));
  MapSession session(*state);
  session.Prepare(800, 640);
  const MapFrame& frame = session.Scene().frame;
  const double middleX = frame.left + frame.width / 2.0, middleY = frame.top + frame.height / 2.0;
  const struct {
    const char* where;
    double x, y;
    bool chosen;
  } presses[] = {
      {"the map's middle", middleX, middleY, true},
      {"the map's north-west corner", frame.left + 0.5, frame.top + 0.5, true},
      {"the read-out row below", middleX, 635, false},
      {"the colour bar", 770, middleY, false},
      {"the latitudes' labels", 20, middleY, false},
      {"beyond the north pole", middleX, frame.top - 3.0, false},
      {"beyond the south pole", middleX, frame.top + frame.height + 3.0, false},
  };
  for (const auto& press : presses) {
    session.Press(press.x, press.y);
    const std::optional<GeoPoint> point = session.Release(press.x, press.y);
    EXPECT_EQ(point.has_value(), press.chosen) << press.where;
    EXPECT_EQ(session.Hover(press.x, press.y).empty(), !press.chosen) << press.where;
    if (point) {
      EXPECT_LE(std::fabs(point->lat), 90) << press.where;
    }
  }
}

// The view's colours span what the view shows: a corner of the example grid
// (values 1 to 9) spans a part of them, coloured from the scale's one end to
// its other; a view beside the grid, the whole grid's range.
TEST_F(MapShadingTest, TheViewsColoursSpanWhatItShows) {
  ASSERT_TRUE(SelectGridText(testing::ExampleGrid));  // 50 to 51 N, 10 to 12 E
  const ValueRange grid = LoadedGridRange(*state);
  const MapView corner{50.75, 11.5, 0.01, 100, 50};  // 50.5 to 51 N, 11 to 12 E
  std::vector<Rgb> pixels(100 * 50);
  const ValueRange range = ShadeGrid(state->Grid.Loaded, InterpolationMethod::Bilinear, corner,
                                     grid, ColourSpan::View, pixels.data());
  // The corner's nodes are 2, 3, 5 and 6 (rows run from the north).
  EXPECT_GE(range.minimum, 2);
  EXPECT_LE(range.maximum, 6);
  EXPECT_LT(range.minimum, range.maximum);
  EXPECT_NE(std::find(pixels.begin(), pixels.end(), ScaleColour(0)), pixels.end());
  EXPECT_NE(std::find(pixels.begin(), pixels.end(), ScaleColour(1)), pixels.end());
  const ValueRange whole = ShadeGrid(state->Grid.Loaded, InterpolationMethod::Bilinear, corner,
                                     grid, ColourSpan::WholeGrid, pixels.data());
  EXPECT_EQ(whole.minimum, 1);
  EXPECT_EQ(whole.maximum, 9);
  EXPECT_EQ(std::find(pixels.begin(), pixels.end(), ScaleColour(0)), pixels.end());
  const MapView beside{60, 11, 0.01, 100, 50};
  const ValueRange none = ShadeGrid(state->Grid.Loaded, InterpolationMethod::Bilinear, beside, grid,
                                    ColourSpan::View, pixels.data());
  EXPECT_EQ(none.minimum, 1);
  EXPECT_EQ(none.maximum, 9);
  EXPECT_EQ(pixels[0], MapBackground);
}

TEST_F(MapShadingTest, FewPointsAreNamedOnRequest) {
  ASSERT_TRUE(SelectGridText(testing::ExampleGrid));
  ASSERT_TRUE(SelectPoints("  IN 50.5 11 0\r\nOUT 53 9 0\r\n"));
  const MapView view = FitView(MapContents(*state), 300, 300);
  const ValueRange range = LoadedGridRange(*state);
  EXPECT_EQ(BuildScene(*state, view, range, 400, 400).points[0].name, "");
  const MapScene named = BuildScene(*state, view, range, 400, 400, true);
  EXPECT_EQ(named.points[0].name, "IN");
  EXPECT_EQ(named.points[1].name, "OUT");
  std::string many;
  for (int k = 0; k <= MostNamedPoints; ++k) many += "P" + std::to_string(k) + " 50.5 11 0\r\n";
  ASSERT_TRUE(SelectPoints(many));
  EXPECT_EQ(BuildScene(*state, view, range, 400, 400, true).points[0].name, "");
}

TEST_F(MapShadingTest, WithoutAGridTheSceneSaysSo) {
  const MapView view{0, 0, 1, 100, 100};
  EXPECT_EQ(BuildScene(*state, view, {}, 200, 200).message, "no grid loaded");
  EXPECT_EQ(BuildScene(*state, view, {}, 200, 200).title, "");
}

}  // namespace
}  // namespace quorvel
