// A method added to the interpolation methods' table reaches every road with
// nothing else changed: the window's Method choice and its handlers, the
// batch command's --method on the point file and on CSV and xyz rows, the
// many-points lookup the Python module runs, and the web service's value.
// The method is a test's own, the nearest node's value, so that a road that
// fell back to bilinear (or bicubic) would show it at once.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "form/form_controller.h"
#include "grid/double_lookup.h"
#include "grid/interpolation_methods.h"
#include "grid/many_points.h"
#include "grid/open_grid.h"
#include "number_text/extended.h"
#include "serve/grid_catalog.h"
#include "serve/value_request.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;

// The node nearest the point, by the bounds and the point in their own
// precision, the longitude shifted by whole turns as every lookup shifts it.
template <typename Real>
GridValue Nearest(const GridNodes& nodes, Real south, Real north, Real west, Real east, Real lat,
                  Real lon, long double lonShift) {
  const Extended shifted = static_cast<Extended>(lon) + lonShift;
  if (!(lat >= south && lat <= north && shifted >= west && shifted <= east)) return {};
  const auto nearest = [](Extended offset, Extended span, std::int32_t count) {
    return count == 1 ? 1 : static_cast<std::int32_t>(std::lround(offset / span * (count - 1))) + 1;
  };
  const std::int32_t r =
      nearest(lat - static_cast<Extended>(south), static_cast<Extended>(north) - south, nodes.rows);
  const std::int32_t c = nearest(shifted - west, static_cast<Extended>(east) - west, nodes.columns);
  const float value = nodes.At(c, r);
  if (value != value) return {GridValue::Kind::NoData};
  return {GridValue::Kind::Value, value};
}

GridValue NearestFloats(const GridNodes& nodes, float south, float north, float west, float east,
                        float lat, float lon, long double lonShift) {
  return Nearest(nodes, south, north, west, east, lat, lon, lonShift);
}

GridValue NearestDoubles(const GridNodes& nodes, double south, double north, double west,
                         double east, double lat, double lon, long double lonShift) {
  return Nearest(nodes, south, north, west, east, lat, lon, lonShift);
}

// Added once for the whole program, as a program adds its own at the start.
InterpolationMethod NearestNode() {
  static const InterpolationMethod method =
      AddInterpolationMethod({InterpolationMethod::Bilinear, "nearest", NearestFloats,
                              NearestDoubles, 2, FastDoubles::None});
  return method;
}

// Rows from the north: 51° holds 1 2 3, 50.5° 4 5 6, 50° 7 8 9, at 10°,
// 11° and 12° east. Each point lies nearer one node than bilinear would
// weigh it, and the last one lies outside.
constexpr const char* Grid = "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n";
struct Point {
  const char* name;
  double lat, lon;
  double nearest;  // NaN: outside
};
const Point Points[] = {
    {"SW", 50.1, 10.2, 7},   {"NE", 50.8, 11.6, 3}, {"MID", 50.3, 11.4, 5},
    {"EAST", 50.6, 11.9, 6}, {"OUT", 52, 11, NAN},
};

class MethodTableTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    method = NearestNode();
  }

  // The point file and the xyz file of Points.
  std::string PointFile() {
    std::string text;
    for (const Point& p : Points) {
      text += std::string(p.name) + " " + std::to_string(p.lat) + " " + std::to_string(p.lon) +
              " 0\r\n";
    }
    return folder.Write("points.txt", text);
  }
  std::string XyzFile() {
    std::string text;
    for (const Point& p : Points) {
      text += std::to_string(p.lon) + " " + std::to_string(p.lat) + "\n";
    }
    return folder.Write("points.xyz", text);
  }

  InterpolationMethod method{};
  std::string grid = folder.Write("grid.txt", Grid);
};

TEST_F(MethodTableTest, EveryListOfMethodsNamesIt) {
  EXPECT_EQ(MethodNamed("nearest"), method);
  EXPECT_STREQ(MethodName(method), "nearest");
  EXPECT_EQ(MethodNames("|"), "bilinear|bicubic|nearest");
  EXPECT_THROW(AddInterpolationMethod(MethodRow(method)), std::invalid_argument);
}

TEST_F(MethodTableTest, TheWindowsChoiceLooksUpByIt) {
  ASSERT_TRUE(SelectGrid(grid));
  FormController controller(*state, form);
  controller.MethodChosen(static_cast<int>(method));
  ASSERT_EQ(state->Grid.Method, method);
  ASSERT_TRUE(SelectPoints(testing::ReadWholeFile(PointFile())));
  ASSERT_TRUE(OutputTo(folder.File("result.txt")));
  EXPECT_EQ(ReadWholeFile(folder.File("result.txt")),
            "          SW   50.10000   10.20000     0.000     7.000\r\n"
            "          NE   50.80000   11.60000     0.000     3.000\r\n"
            "         MID   50.30000   11.40000     0.000     5.000\r\n"
            "        EAST   50.60000   11.90000     0.000     6.000\r\n");
}

TEST_F(MethodTableTest, TheBatchCommandsRoadsLookUpByIt) {
  std::ostringstream out, err;
  const std::string table = folder.File("table.txt");
  ASSERT_EQ(RunBatch(*state, {"--method", "nearest", grid, PointFile(), table}, out, err), 0)
      << err.str();
  EXPECT_NE(ReadWholeFile(table).find("    EAST   50.60000   11.90000     0.000     6.000"),
            std::string::npos);

  const std::string xyz = folder.File("result.xyz");
  ASSERT_EQ(RunBatch(*state,
                     {"--in", "xyz", "--quiet", "--method", "nearest", "--decimals", "1", grid,
                      XyzFile(), xyz},
                     out, err),
            0)
      << err.str();
  EXPECT_EQ(ReadWholeFile(xyz),
            "10.200000 50.100000 7.0\n11.600000 50.800000 3.0\n11.400000 50.300000 5.0\n"
            "11.900000 50.600000 6.0\n11.000000 52.000000 NaN\n");
}

TEST_F(MethodTableTest, ManyPointsAndTheDoublesLookUpByIt) {
  const LoadedGrid loaded = OpenGrid(grid);
  std::vector<double> lat, lon, values(std::size(Points));
  for (const Point& p : Points) {
    lat.push_back(p.lat);
    lon.push_back(p.lon);
  }
  ValuesAtPoints(loaded, method, lat.data(), lon.data(), values.data(),
                 static_cast<std::int64_t>(values.size()), nullptr);
  const DoubleLookup lookup(loaded, method);
  for (std::size_t k = 0; k < values.size(); ++k) {
    SCOPED_TRACE(Points[k].name);
    const GridValue one = lookup.At(lat[k], lon[k]);
    if (std::isnan(Points[k].nearest)) {
      EXPECT_TRUE(std::isnan(values[k]));
      EXPECT_FALSE(one.HasValue());
    } else {
      EXPECT_EQ(values[k], Points[k].nearest);
      EXPECT_EQ(one.value, Points[k].nearest);
    }
  }
}

TEST_F(MethodTableTest, TheServicesValueLooksUpByIt) {
  std::ostringstream err;
  const GridCatalog catalog = GridCatalog::Open({"g=" + grid}, err);
  const std::string json =
      ValueJson(catalog, {{"grid", "g"}, {"lat", "50.6"}, {"lon", "11.9"}, {"method", "nearest"}});
  EXPECT_NE(json.find("\"N\":6.0"), std::string::npos) << json;
  EXPECT_NE(json.find("\"method\":\"nearest\""), std::string::npos) << json;
}

}  // namespace
}  // namespace quorvel
