#include "map/map_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "map/colour_bar_caption.h"
#include "map/contours.h"
#include "map/map_labels.h"
#include "map/map_session.h"
#include "support/grid_files.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

int Channel(Rgb colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

TEST(Palettes, EndsMiddleAndNames) {
  // Viridis stays the map's scale; balance runs blue, white, red; grey dark
  // to light. NaN and values beyond the ends are held at the ends.
  EXPECT_EQ(PaletteColour(Palette::Viridis, 0.3), ScaleColour(0.3));
  const Rgb cold = PaletteColour(Palette::Balance, 0), warm = PaletteColour(Palette::Balance, 1);
  const Rgb middle = PaletteColour(Palette::Balance, 0.5);
  EXPECT_GT(Channel(cold, 0), Channel(cold, 16) + 40);  // more blue than red
  EXPECT_GT(Channel(warm, 16), Channel(warm, 0) + 40);
  for (const int shift : {0, 8, 16}) EXPECT_GE(Channel(middle, shift), 0xF0) << shift;
  EXPECT_EQ(PaletteColour(Palette::Balance, -3), cold);
  EXPECT_EQ(PaletteColour(Palette::Balance, NAN), cold);
  EXPECT_EQ(PaletteColour(Palette::Balance, 7), warm);
  EXPECT_LT(Channel(PaletteColour(Palette::Grey, 0), 8),
            Channel(PaletteColour(Palette::Grey, 1), 8));
  for (const PaletteRow& row : PaletteTable()) EXPECT_EQ(PaletteNamed(row.name), row.palette);
  EXPECT_FALSE(PaletteNamed("Viridis"));
  EXPECT_EQ(PaletteNames(", ", " or "), "viridis, balance or grey");
}

TEST(Palettes, ADivergingSpanIsSymmetricAboutZeroWhenTheValuesStraddleIt) {
  const struct {
    Palette palette;
    float minimum, maximum, spanMinimum, spanMaximum;
  } cases[] = {{Palette::Balance, -2, 5, -5, 5},
               {Palette::Balance, -7, 1, -7, 7},
               {Palette::Balance, 1, 5, 1, 5},
               {Palette::Balance, -5, 0, -5, 0},
               {Palette::Viridis, -2, 5, -2, 5}};
  for (const auto& c : cases) {
    float minimum = c.minimum, maximum = c.maximum;
    PaletteSpan(c.palette, minimum, maximum);
    EXPECT_EQ(minimum, c.spanMinimum) << c.minimum << " " << c.maximum;
    EXPECT_EQ(maximum, c.spanMaximum) << c.minimum << " " << c.maximum;
  }
  // Zero is the middle, white.
  EXPECT_EQ(ValueColour(0, -5, 5, Palette::Balance), PaletteColour(Palette::Balance, 0.5));
}

// A cone: the value is the distance from the middle sample, so every level
// is a ring of that radius, closed where it lies wholly within the samples.
TEST(Contours, ACone) {
  constexpr int Side = 41;
  std::vector<float> samples(Side * Side);
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x)
      samples[y * Side + x] = static_cast<float>(std::hypot(x - 20, y - 20));
  }
  std::vector<ContourLine> lines = TraceContours(samples, Side, Side, 6);
  int rings = 0;
  for (const ContourLine& line : lines) {
    if (line.level > 20) {
      EXPECT_FALSE(line.closed) << line.level;  // cut by the samples' edges
      continue;
    }
    ++rings;
    ASSERT_TRUE(line.closed) << line.level;
    EXPECT_EQ(line.label, std::to_string(static_cast<int>(line.level)));
    ASSERT_GT(line.points.size(), 8u);
    EXPECT_EQ(line.points.front().x, line.points.back().x);
    EXPECT_EQ(line.points.front().y, line.points.back().y);
    for (const PixelPoint& p : line.points) {
      // Sample (20, 20) lies at pixel (20.5, 20.5).
      EXPECT_NEAR(std::hypot(p.x - 20.5, p.y - 20.5), line.level, 0.15) << line.level;
    }
  }
  EXPECT_EQ(rings, 3);  // 6, 12 and 18

  // A gap (a sample with no data) opens the ring through it.
  samples[20 * Side + 32] = NAN;  // on the ring of 12
  lines = TraceContours(samples, Side, Side, 6);
  for (const ContourLine& line : lines) {
    EXPECT_EQ(line.closed, line.level == 6 || line.level == 18) << line.level;
  }

  // Steps that cannot be drawn are refused in words.
  for (const double step : {0.0, -1.0, double(NAN), 0.01}) {
    EXPECT_THROW(TraceContours(samples, Side, Side, step), CommandRefused) << step;
  }
}

TEST(Labels, NamesInACrowdNeverOverlap) {
  MapScene scene;
  scene.frame = {0, 0, 300, 200};
  // Points on a tight grid, some at the frame's edges, all with long names.
  for (int k = 0; k < 48; ++k) {
    scene.points.push_back(
        {k % 8 * 40.0, k / 8 * 40.0, "POINT_" + std::to_string(k), MapPoint::Kind::Inside});
  }
  const TextMeasure measure{[](const std::string& text) { return 7.0 * text.size(); }, 13};
  std::vector<LabelBox> taken;
  const std::vector<PlacedName> names = PlaceNames(scene, measure, taken);
  EXPECT_GT(names.size(), 5u);
  EXPECT_LT(names.size(), scene.points.size());  // the crowd cannot all be named
  for (std::size_t a = 0; a < names.size(); ++a) {
    EXPECT_TRUE(names[a].box.Inside(300, 200)) << a;
    for (std::size_t b = a + 1; b < names.size(); ++b)
      EXPECT_FALSE(names[a].box.Overlaps(names[b].box));
    for (const MapPoint& point : scene.points) {
      EXPECT_FALSE(names[a].box.Overlaps({point.x - 4, point.y - 4, 8, 8}));
    }
  }
  // A point by the frame's right edge is named on its left.
  MapScene edge;
  edge.frame = {0, 0, 300, 200};
  edge.points.push_back({295, 100, "EAST", MapPoint::Kind::Inside});
  taken.clear();
  const std::vector<PlacedName> east = PlaceNames(edge, measure, taken);
  ASSERT_EQ(east.size(), 1u);
  EXPECT_LT(east[0].box.left + east[0].box.width, 295);

  // The values along contour lines keep clear of each other and of the names.
  std::vector<float> samples(300 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x)
      samples[y * 300 + x] = static_cast<float>(std::hypot(x - 150, y - 100));
  }
  const std::vector<ContourLine> rings = TraceContours(samples, 300, 200, 10);
  taken = {east[0].box, {140, 90, 30, 30}};
  const std::vector<ContourLabel> values = PlaceContourLabels(rings, 300, 200, measure, 120, taken);
  EXPECT_GT(values.size(), 8u);
  for (std::size_t a = 0; a < values.size(); ++a) {
    EXPECT_TRUE(values[a].box.Inside(300, 200));
    EXPECT_FALSE(values[a].box.Overlaps(east[0].box));
    EXPECT_LE(std::fabs(values[a].angle), 1.5707963267948966);
    for (std::size_t b = a + 1; b < values.size(); ++b)
      EXPECT_FALSE(values[a].box.Overlaps(values[b].box));
  }
}

TEST(Region, BoxesAndTheirRefusals) {
  GeoBox box = RegionBox(40, 55, 5, 25);
  EXPECT_EQ(box.south, 40);
  EXPECT_EQ(box.east, 25);
  box = RegionBox(-30, 10, 160, -160);  // across the 180th meridian
  EXPECT_EQ(box.west, 160);
  EXPECT_EQ(box.east, 200);
  const MapView view = RegionView(box, 400, 400);
  EXPECT_DOUBLE_EQ(view.centreLon, 180);
  EXPECT_NEAR(view.LatAt(0), 10, 1e-9);  // the box fills the height
  const struct {
    double s, n, w, e;
    const char* words;
  } refused[] = {{50, 40, 0, 10, "south must lie below"}, {40, 40, 0, 10, "south must lie below"},
                 {-91, 0, 0, 10, "from -90 to 90"},       {0, 10, 5, 5, "must differ"},
                 {0, 10, -400, 10, "from -360 to 360"},   {0, 10, -360, 360, "one turn"},
                 {NAN, 10, 0, 10, "four numbers"}};
  for (const auto& c : refused) {
    try {
      RegionBox(c.s, c.n, c.w, c.e);
      ADD_FAILURE() << c.words;
    } catch (const CommandRefused& wrong) {
      EXPECT_NE(std::string(wrong.what()).find(c.words), std::string::npos) << wrong.what();
    }
  }
}

TEST(PictureScale, OneUpTo600PixelsThenInProportion) {
  EXPECT_EQ(PictureScale(800, 600), 1);
  EXPECT_EQ(PictureScale(200, 150), 1);
  EXPECT_DOUBLE_EQ(PictureScale(1600, 1200), 2);
  EXPECT_DOUBLE_EQ(PictureScale(1200, 6000), 2);
}

class MapReportTest : public testing::ProgramFixture {};

TEST_F(MapReportTest, CaptionsFromWhatTheGridKnows) {
  const std::string values = testing::GtxBytes(0, 10, 1, 1, 2, 2, {-1, 2, 3, 4});
  const std::string text = "0 1 10 11 1 1\n-1 2\n3 4\n";
  const struct {
    const char* file;
    const std::string* bytes;
    std::optional<std::string> caption, unit;
    const char* said;
  } cases[] = {
      {"model.gtx", &values, {}, {}, "geoid height (m)"},  // a geoid format
      {"heights.txt", &text, {}, {}, "value"},
      {"EGM2008_test.txt", &text, {}, {}, "geoid height (m)"},  // named as a geoid
      {"my_geoid.txt", &text, {}, "cm", "geoid height (cm)"},
      {"heights.txt", &text, "undulation", "m", "undulation (m)"},
      {"model.gtx", &values, {}, "", "geoid height"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SelectGrid(folder.Write(c.file, *c.bytes))) << c.file;
    EXPECT_EQ(ColourBarCaption(*state, c.caption, c.unit), c.said) << c.file;
  }
}

// Asked for nothing more, the report's picture is the window's map: the same
// view, shading and scene, so that quorvel-map's default pictures stay as
// they were.
TEST_F(MapReportTest, NothingAskedIsTheWindowsMap) {
  ASSERT_TRUE(SelectGrid(
      folder.Write("g.gtx", testing::GtxBytes(0, 10, 1, 1, 3, 3, {-1, 2, 3, 4, 5, 6, 7, 8, 9}))));
  MapSession session(*state);
  session.Prepare(800, 600);
  MapReport report;
  const ReportPicture picture = PrepareReport(*state, report);
  EXPECT_EQ(picture.shading, session.Shading());
  EXPECT_EQ(picture.scene.frame.left, session.Scene().frame.left);
  EXPECT_EQ(picture.scene.frame.width, session.Scene().frame.width);
  EXPECT_EQ(picture.scene.view.degreesPerPixel, session.Scene().view.degreesPerPixel);
  EXPECT_EQ(picture.scene.graticule.size(), session.Scene().graticule.size());
  EXPECT_EQ(picture.scene.colourBarCaption, "geoid height (m)");
  EXPECT_TRUE(picture.scene.contours.empty());

  // A balance palette spans -9 to 9 (white at zero, in the bar's middle);
  // contours every 2; a large picture has larger room around its frame.
  report.palette = Palette::Balance;
  report.contourStep = 2;
  report.width = 1600;
  report.height = 1200;
  report.title = "";
  const ReportPicture larger = PrepareReport(*state, report);
  ASSERT_EQ(larger.scene.colourBar.size(), 3u);  // -5, 0 and 5 over -9 to 9
  EXPECT_EQ(larger.scene.colourBar[1].label, "0");
  EXPECT_DOUBLE_EQ(larger.scene.colourBar[1].fraction, 0.5);
  EXPECT_EQ(larger.scene.title, "");
  EXPECT_FALSE(larger.scene.contours.empty());
  EXPECT_EQ(larger.scene.frame.left, 2 * picture.scene.frame.left);
  EXPECT_EQ(larger.scene.pointRadius, 2 * picture.scene.pointRadius);
}

// A region is drawn alone, whatever its shape: a band all or most of the
// way round the globe fills the frame's width and only its own latitudes,
// its colours from its own values (here each node's latitude).
TEST_F(MapReportTest, ARegionIsDrawnAloneEvenABandRoundTheGlobe) {
  std::vector<float> latitudes;
  for (int r = 0; r < 37; ++r) {
    for (int c = 0; c < 72; ++c) latitudes.push_back(static_cast<float>(-90 + 5 * r));
  }
  ASSERT_TRUE(
      SelectGrid(folder.Write("g.gtx", testing::GtxBytes(-90, -180, 5, 5, 37, 72, latitudes))));
  const struct {
    const char* what;
    double south, north, west, east;
  } cases[] = {
      {"a band all round at the south pole", -90, -60, -180, 180},
      {"a band most of the way round", 20, 40, -170, 170},
      {"a band round from across the 180th meridian", 60, 90, 100, 90},
      {"a region of the usual shape", 40, 55, 5, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MapReport report;
    report.region = RegionBox(c.south, c.north, c.west, c.east);
    const ReportPicture picture = PrepareReport(*state, report);
    const MapView& view = picture.scene.view;
    ASSERT_EQ(picture.shading.size(), static_cast<std::size_t>(view.width) * view.height);
    // The frame from the region's northern edge to its southern one, and
    // from its western edge to its eastern, each within a pixel.
    const double pixel = view.degreesPerPixel;
    EXPECT_NEAR(view.LatAt(0), c.north, pixel);
    EXPECT_NEAR(view.LatAt(view.height), c.south, pixel);
    EXPECT_NEAR(view.LonAt(0), report.region->west, pixel / view.lonScale);
    EXPECT_NEAR(view.LonAt(view.width), report.region->east, pixel / view.lonScale);
    EXPECT_EQ(picture.scene.frame.width, view.width);
    EXPECT_EQ(picture.scene.frame.height, view.height);
    // The colour bar's span, from its first and last ticks, is the region's.
    const auto& ticks = picture.scene.colourBar;
    ASSERT_GE(ticks.size(), 2u);
    const double low = std::stod(ticks.front().label), high = std::stod(ticks.back().label);
    const double perFraction = (high - low) / (ticks.back().fraction - ticks.front().fraction);
    const double minimum = low - ticks.front().fraction * perFraction;
    const double maximum = minimum + perFraction;
    EXPECT_GE(minimum, c.south - 0.5);
    EXPECT_LE(maximum, c.north + 0.5);
    EXPECT_GE(maximum - minimum, (c.north - c.south) * 0.9);
    // Its labels stand apart, however short the bar.
    for (std::size_t k = 1; k < ticks.size(); ++k) {
      EXPECT_GE((ticks[k].fraction - ticks[k - 1].fraction) * picture.scene.frame.height, 16);
    }
  }
}

}  // namespace
}  // namespace quorvel
