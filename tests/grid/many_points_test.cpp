// Many points at once: the values the xyz rows get, bit for bit; a caller's
// request to stop between bands; failures and NaN coordinates.
#include "grid/many_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "batch/batch_run.h"
#include "grid/double_lookup.h"
#include "number_text/float_failure.h"
#include "point_formats/value_text.h"
#include "support/grid_files.h"
#include "support/grid_fixture.h"

namespace quorvel {
namespace {

constexpr InterpolationMethod Methods[] = {InterpolationMethod::Bilinear,
                                           InterpolationMethod::Bicubic};

// A global GTX grid every 5 degrees from 0 E, values between -8 and 8 and
// every ninth node with no data (the file's mark).
std::string GlobalGtx() {
  std::vector<float> values;
  for (int j = 0; j < 37; ++j) {
    for (int i = 0; i < 72; ++i) {
      values.push_back((j * 72 + i) % 9 == 4 ? -88.8888f
                                             : static_cast<float>(7.5 * std::sin(0.25 * i + j)));
    }
  }
  return testing::GtxBytes(-90, 0, 5, 5, 37, 72, values);
}

class ManyPointsTest : public testing::GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    gtxPath = WriteFile("gtx", GlobalGtx());
    grid = Open(gtxPath);
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> latitude(-95, 95), longitude(-400, 400);
    for (int k = 0; k < 50000; ++k) {
      lat.push_back(latitude(random));
      lon.push_back(longitude(random));
    }
  }

  std::string gtxPath;
  LoadedGrid grid;
  std::vector<double> lat, lon;
};

// The xyz rows of quorvel-batch and ValuesAtPoints on the same points, cut
// into bands on every core: each value written with 12 decimals as the rows
// write it, which tells apart the 32-bit values of the grid's range (all
// but those within a hundred-thousandth of zero). Points beyond 90 degrees
// of latitude or 360 of longitude, which a point file may not hold, go in
// as comments, kept in their places.
TEST_F(ManyPointsTest, TheXyzRowsGetTheSameValues) {
  std::string points;
  char line[64];
  auto beyond = [&](std::size_t k) { return std::fabs(lat[k]) > 90 || std::fabs(lon[k]) > 360; };
  for (std::size_t k = 0; k < lat.size(); ++k) {
    std::snprintf(line, sizeof line, "%s%.17g %.17g\n", beyond(k) ? "# " : "", lon[k], lat[k]);
    points += line;
  }
  const std::string pointFile = folder.Write("points.xyz", points);
  for (const InterpolationMethod method : Methods) {
    const std::string result = folder.File(std::string("result-") + MethodName(method));
    ProgramState state;
    std::ostringstream out, err;
    ASSERT_EQ(RunBatch(state,
                       {"--in", "xyz", "--decimals", "12", "--method", MethodName(method), gtxPath,
                        pointFile, result},
                       out, err),
              0)
        << err.str();
    std::vector<double> values(lat.size());
    ValuesAtPoints(grid, method, lat.data(), lon.data(), values.data(),
                   static_cast<std::int64_t>(values.size()));
    std::istringstream rows(testing::ReadWholeFile(result));
    std::string row;
    int withValues = 0;
    for (std::size_t k = 0; k < lat.size(); ++k) {
      ASSERT_TRUE(std::getline(rows, row));
      if (beyond(k)) {
        ASSERT_TRUE(row.starts_with("# ")) << row;
        continue;
      }
      std::string expected;
      if (std::isnan(values[k])) {
        expected = "NaN";
      } else {
        AppendFixed(expected, values[k], 12);
        ++withValues;
      }
      ASSERT_EQ(row.substr(row.rfind(' ') + 1), expected)
          << MethodName(method) << ", point " << k << ": " << row;
    }
    EXPECT_GT(withValues, 30000);
  }
}

// Asked to stop, it begins no band more and throws once those begun have
// ended; the values of the bands not looked up are as they were, those of
// the others are the lookups'.
TEST_F(ManyPointsTest, StopsBetweenBandsWhenAsked) {
  constexpr std::int64_t Count = 2000000;
  std::vector<double> manyLat(Count), manyLon(Count);
  for (std::int64_t k = 0; k < Count; ++k) {
    manyLat[k] = lat[k % 50000];
    manyLon[k] = lon[k % 50000];
  }
  constexpr double Untouched = 12345.5;
  std::vector<double> values(Count, Untouched);
  int asked = 0;
  const auto stopAtThird = [&] { return ++asked == 3; };
  EXPECT_THROW(ValuesAtPoints(grid, InterpolationMethod::Bicubic, manyLat.data(), manyLon.data(),
                              values.data(), Count, stopAtThird),
               LookupInterrupted);
  EXPECT_EQ(asked, 3);
  const DoubleLookup lookup(grid, InterpolationMethod::Bicubic);
  std::int64_t written = 0;
  for (std::int64_t k = 0; k < Count; ++k) {
    if (values[k] == Untouched) continue;
    ++written;
    // Beyond the limits, no lookup: NaN where the grid would wrap.
    const GridValue v =
        BeyondLimits(manyLat[k], manyLon[k]) ? GridValue{} : lookup.At(manyLat[k], manyLon[k]);
    ASSERT_EQ(std::isnan(values[k]), !v.HasValue()) << k;
    if (v.HasValue()) {
      ASSERT_EQ(values[k], v.value) << k;
    }
  }
  EXPECT_GT(written, 0);
  EXPECT_LT(written, Count);

  // Asked before the first band, it looks nothing up; few points are one band.
  asked = 0;
  std::vector<double> few(100, Untouched);
  EXPECT_THROW(ValuesAtPoints(grid, InterpolationMethod::Bilinear, lat.data(), lon.data(),
                              few.data(), 100, [&] { return ++asked > 0; }),
               LookupInterrupted);
  EXPECT_EQ(few, std::vector<double>(100, Untouched));

  // Never asked to stop, every value is written; what the question throws is
  // thrown on.
  EXPECT_NO_THROW(ValuesAtPoints(grid, InterpolationMethod::Bilinear, manyLat.data(),
                                 manyLon.data(), values.data(), Count, [] { return false; }));
  EXPECT_EQ(std::count(values.begin(), values.end(), Untouched), 0);
  const auto throwsAtSixth = [&]() -> bool {
    if (++asked > 5) throw std::range_error("asked");
    return false;
  };
  EXPECT_THROW(ValuesAtPoints(grid, InterpolationMethod::Bilinear, manyLat.data(), manyLon.data(),
                              values.data(), Count, throwsAtSixth),
               std::range_error);
}

// A coordinate beyond the limits the point files refuse gives NaN, though
// the grid goes round the globe, and is counted; one on them is looked up.
TEST_F(ManyPointsTest, PointsBeyondTheLimitsAreNaNAndCounted) {
  const double pointsLat[] = {10, 90, -90, 90.0000001, -95, 10, 10, 10, 10, NAN, 1e300};
  const double pointsLon[] = {361, 360, -360, 20, 20, 360.5, -400, 1e300, 20, 20, 20};
  const bool beyond[] = {true, false, false, true, true, true, true, true, false, false, true};
  constexpr std::size_t Count = std::size(pointsLat);
  std::vector<double> values(Count);
  std::int64_t counted = -1;
  ValuesAtPoints(grid, InterpolationMethod::Bilinear, pointsLat, pointsLon, values.data(), Count,
                 {}, &counted);
  EXPECT_EQ(counted, std::count(std::begin(beyond), std::end(beyond), true));
  const DoubleLookup lookup(grid, InterpolationMethod::Bilinear);
  for (std::size_t k = 0; k < Count; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(BeyondLimits(pointsLat[k], pointsLon[k]), beyond[k]);
    if (beyond[k]) {
      EXPECT_TRUE(std::isnan(values[k]));
      continue;
    }
    const GridValue v = lookup.At(pointsLat[k], pointsLon[k]);
    EXPECT_EQ(std::isnan(values[k]), !v.HasValue());
    if (v.HasValue()) {
      EXPECT_EQ(values[k], v.value);
    }
  }
  // 361 E wraps round to 1 E on the lookup itself: only the many-points
  // road holds it to the limits.
  EXPECT_TRUE(lookup.At(10, 361).HasValue());
}

// Infinite values that meet in one band raise FloatFailure to the caller;
// NaN coordinates give NaN.
TEST_F(ManyPointsTest, FailuresAndNaNCoordinates) {
  GridImage image;
  image.format = GridFormat::Gtx;
  image.south = 0;
  image.west = 0;
  image.latStep = image.lonStep = 1;
  image.rows = image.columns = 10;
  image.values.assign(100, 1.0f);
  image.At(5, 5) = INFINITY;
  image.At(5, 6) = -INFINITY;
  LoadedGrid infinite;
  ASSERT_EQ(LoadedGrid::FromImage(std::move(image), infinite), ImageFit::Loaded);
  std::vector<double> pointsLat(100000, 1.5), pointsLon(100000, 1.5);
  pointsLat[77777] = pointsLon[77777] = 5.5;
  std::vector<double> values(pointsLat.size());
  for (const InterpolationMethod method : Methods) {
    EXPECT_THROW(
        ValuesAtPoints(infinite, method, pointsLat.data(), pointsLon.data(), values.data(), 100000),
        FloatFailure);
    const double nan = std::nan("");
    const double badLat[] = {nan, 10, nan, 10, INFINITY};
    const double badLon[] = {10, nan, nan, 10, 10};
    double out[5];
    ValuesAtPoints(grid, method, badLat, badLon, out, 5);
    EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[1]) && std::isnan(out[2]));
    EXPECT_FALSE(std::isnan(out[3]));
    EXPECT_TRUE(std::isnan(out[4]));
  }
}

}  // namespace
}  // namespace quorvel
