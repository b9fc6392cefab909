// Grids of the shapes of the models people use most, made here as a smooth
// field (no model is downloaded): the global one at 2.5' (4321 x 8640 nodes
// from -90/-180 every 1/24 degree, the seam between its last and first
// column crossed) and a national one at 1' (2041 x 4201 nodes). Loaded as
// GTX, as GeoTIFF written by GDAL from it, and as ISG, each gives cct's values
// at random points on the GTX itself. Skipped without proj-bin and gdal-bin.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "support/cct_check.h"
#include "support/grid_fixture.h"

namespace quorvel {
namespace {

struct Shape {
  double south, west, step;
  std::int32_t rows, columns;
};

// A geoid-like field of some tens of metres that varies in both directions.
float Field(double lat, double lon) {
  constexpr double Degree = std::numbers::pi / 180;
  return static_cast<float>(40 * std::sin(2 * lat * Degree) * std::cos(3 * lon * Degree) +
                            15 * std::cos(5 * lat * Degree + 2 * lon * Degree));
}

void PutBigEndian(std::string& out, std::uint64_t bits, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(bits >> (8 * i) & 0xFF);
}

void WriteGtx(const std::string& path, const Shape& s) {
  std::string bytes;
  for (double v : {s.south, s.west, s.step, s.step})
    PutBigEndian(bytes, std::bit_cast<std::uint64_t>(v), 8);
  PutBigEndian(bytes, static_cast<std::uint32_t>(s.rows), 4);
  PutBigEndian(bytes, static_cast<std::uint32_t>(s.columns), 4);
  bytes.reserve(40 + std::size_t{4} * s.rows * s.columns);
  for (std::int32_t r = 0; r < s.rows; ++r) {
    for (std::int32_t c = 0; c < s.columns; ++c) {
      PutBigEndian(
          bytes, std::bit_cast<std::uint32_t>(Field(s.south + r * s.step, s.west + c * s.step)), 4);
    }
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

// The same nodes as ISG 2.0 text, rows from the north, bounds at the nodes.
void WriteIsg(const std::string& path, const Shape& s) {
  std::ofstream out(path, std::ios::binary);
  char line[128];
  out << "synthetic field\nbegin_of_head ====\ncoord units : deg\n";
  std::snprintf(line, sizeof line,
                "lat min = %.9f\nlat max = %.9f\nlon min = %.9f\nlon max = %.9f\n", s.south,
                s.south + (s.rows - 1) * s.step, s.west, s.west + (s.columns - 1) * s.step);
  out << line;
  std::snprintf(line, sizeof line, "delta lat = %.12f\ndelta lon = %.12f\n", s.step, s.step);
  out << line << "nrows = " << s.rows << "\nncols = " << s.columns
      << "\nnodata = -9999\nISG format = 2.0\nend_of_head ====\n";
  for (std::int32_t r = s.rows - 1; r >= 0; --r) {
    for (std::int32_t c = 0; c < s.columns; ++c) {
      std::snprintf(line, sizeof line, "%.9g ", Field(s.south + r * s.step, s.west + c * s.step));
      out << line;
    }
    out << '\n';
  }
}

class BigGridsTest : public testing::GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    if (!testing::CctAvailable() || std::system("gdal_translate --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "needs proj-bin and gdal-bin";
    }
  }

  // Each copy of the grid loads and agrees with cct on the GTX.
  void ExpectEveryFormatAgrees(const Shape& s, const std::vector<std::string>& copies,
                               const std::string& gtx, double west, double east) {
    // The copies give the very values the GTX gives, bit for bit.
    std::vector<float> first;
    for (const std::string& copy : copies) {
      SCOPED_TRACE(copy);
      const LoadedGrid grid = Open(copy);
      EXPECT_EQ(grid.Rows(), s.rows);
      EXPECT_EQ(grid.FileColumns(), s.columns);
      std::vector<float> values;
      for (int k = 0; k < 5000; ++k) {
        const double lat =
            s.south + (s.rows - 1) * s.step * (k * 0.618034 - std::floor(k * 0.618034));
        const double lon = west + (east - west) * (k * 0.414214 - std::floor(k * 0.414214));
        values.push_back(testing::At(grid, static_cast<float>(lat), static_cast<float>(lon)));
      }
      if (first.empty()) first = values;
      EXPECT_EQ(values, first);
      const double worst =
          testing::ExpectAgreesWithCct(grid, gtx, folder.Path(), 1000, 2008, s.south,
                                       s.south + (s.rows - 1) * s.step, west, east);
      std::printf("%s: largest difference from cct %.6f m\n", copy.c_str(), worst);
    }
  }
};

TEST_F(BigGridsTest, TheGlobalModelAtTwoAndAHalfMinutes) {
  const Shape s{-90, -180, 1 / 24.0, 4321, 8640};
  const std::string gtx = folder.File("global.gtx");
  const std::string tif = folder.File("global.tif");
  WriteGtx(gtx, s);
  ASSERT_EQ(std::system(("gdal_translate -q -co TILED=YES -co COMPRESS=DEFLATE -co PREDICTOR=3 " +
                         gtx + " " + tif)
                            .c_str()),
            0);
  // Longitudes across the seam and a turn beyond.
  ExpectEveryFormatAgrees(s, {gtx, tif}, gtx, 170, 200);
}

TEST_F(BigGridsTest, ANationalModelAtOneMinute) {
  const Shape s{24, -130, 1 / 60.0, 2041, 4201};
  const std::string gtx = folder.File("national.gtx");
  const std::string tif = folder.File("national.tif");
  const std::string isg = folder.File("national.isg");
  WriteGtx(gtx, s);
  WriteIsg(isg, s);
  // In strips, where the global one is tiled: both are decoded on every core.
  ASSERT_EQ(std::system(("gdal_translate -q -co COMPRESS=DEFLATE " + gtx + " " + tif).c_str()), 0);
  ExpectEveryFormatAgrees(s, {gtx, tif, isg}, gtx, -130, -60);
}

}  // namespace
}  // namespace quorvel
