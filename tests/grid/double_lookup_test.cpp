// The lookups in double precision against the extended ones they stand in
// for on the CSV and xyz rows and in Python: the same points outside or
// without data, values within a micrometre, in every encoding of the nodes,
// and no crash at any point given.
#include "grid/double_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "number_text/float_failure.h"
#include "support/grid_files.h"
#include "support/grid_fixture.h"

namespace quorvel {
namespace {

constexpr const char* Egm96 = "/usr/share/proj/egm96_15.gtx";
constexpr InterpolationMethod Methods[] = {InterpolationMethod::Bilinear,
                                           InterpolationMethod::Bicubic};
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A grid of rows x columns nodes step degrees apart from (south, west), its
// values between -8 and 8 (where a float's last bit is below a micrometre),
// every seventh node with no data when noData is asked; held as floats.
GridImage SmoothImage(double south, double west, double step, std::int32_t rows,
                      std::int32_t columns, bool noData) {
  GridImage image;
  image.format = GridFormat::Gtx;
  image.south = south;
  image.west = west;
  image.latStep = image.lonStep = step;
  image.rows = rows;
  image.columns = columns;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const bool none = noData && (j * columns + i) % 7 == 3;
      image.values.push_back(none ? NAN : static_cast<float>(7 * std::sin(0.3 * i + 0.7 * j)));
    }
  }
  return image;
}

LoadedGrid Loaded(GridImage image) {
  LoadedGrid grid;
  EXPECT_EQ(LoadedGrid::FromImage(std::move(image), grid), ImageFit::Loaded);
  return grid;
}

// Both lookups at a point: the same kind, values within a micrometre.
void ExpectAgree(const LoadedGrid& grid, InterpolationMethod method, double lat, double lon,
                 double* worst = nullptr) {
  const GridValue fast = DoubleLookup(grid, method).At(lat, lon);
  const GridValue extended = grid.ValueAtPrecisely(lat, lon, method);
  ASSERT_EQ(fast.kind, extended.kind) << MethodName(method) << " at " << lat << " " << lon;
  if (!fast.HasValue()) return;
  const double difference = std::fabs(static_cast<double>(fast.value) - extended.value);
  ASSERT_LE(difference, 1e-6) << MethodName(method) << " at " << lat << " " << lon;
  if (worst != nullptr && difference > *worst) *worst = difference;
}

class DoubleLookupTest : public testing::GridFixture {};

TEST_F(DoubleLookupTest, AgreesWithTheExtendedLookupOnEgm96) {
  if (::access(Egm96, R_OK) != 0) GTEST_SKIP() << "needs proj-data's " << Egm96;
  const LoadedGrid grid = Open(Egm96);
  for (const InterpolationMethod method : Methods) {
    const DoubleLookup fast(grid, method);
    std::mt19937_64 random(96);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), turns(-2, 2);
    double worst = 0;
    int differing = 0;
    for (int k = 0; k < 1000000; ++k) {
      const double p = lat(random);
      // One point in eight a turn or two away, brought in by turns.
      const double l = lon(random) + (k % 8 == 0 ? 360 * std::round(turns(random)) : 0);
      const GridValue a = fast.At(p, l);
      const GridValue b = grid.ValueAtPrecisely(p, l, method);
      ASSERT_EQ(a.kind, b.kind) << p << " " << l;
      ASSERT_TRUE(a.HasValue()) << p << " " << l;
      const double difference = std::fabs(static_cast<double>(a.value) - b.value);
      ASSERT_LE(difference, 1e-6) << MethodName(method) << " at " << p << " " << l;
      worst = std::max(worst, difference);
      differing += a.value != b.value;
    }
    std::printf("%s: %d of 1000000 values differ in the last bit, by up to %.9f m\n",
                MethodName(method), differing, worst);
  }
}

// Nodes as floats (a GTX file read, its no-data mark among them), as a GTX
// file's bytes where it lies and as a PGM file's samples; global grids with
// a seam and poles, a regional one and a text grid (which does not wrap);
// points inside, at the edges and a turn or two away.
TEST_F(DoubleLookupTest, AgreesInEveryEncodingAtTheEdgesAndNextToNoData) {
  std::vector<float> gtxValues;
  for (int j = 0; j < 19; ++j) {
    for (int i = 0; i < 36; ++i) {
      gtxValues.push_back((j * 36 + i) % 5 == 2 ? -88.8888f
                                                : static_cast<float>(6 * std::cos(0.4 * i - j)));
    }
  }
  std::vector<std::uint16_t> samples;
  for (int k = 0; k < 19 * 36; ++k) samples.push_back(static_cast<std::uint16_t>(k * 37 % 1600));
  const std::string gtx = WriteFile("gtx", testing::GtxBytes(-90, 0, 10, 10, 19, 36, gtxValues));
  GridOpenOptions inPlace;
  inPlace.lookUpInPlace = true;
  struct Case {
    const char* name;
    LoadedGrid grid;
    NodeEncoding encoding;
  };
  Case cases[] = {
      {"global floats", Loaded(SmoothImage(-90, -180, 10, 19, 36, true)), NodeEncoding::Floats},
      {"regional floats", Loaded(SmoothImage(30, 0, 2.5, 13, 17, true)), NodeEncoding::Floats},
      {"text", OpenText(testing::ExampleGrid), NodeEncoding::Floats},
      {"GTX read", Open(gtx), NodeEncoding::Floats},
      {"GTX in place", Open(gtx, inPlace), NodeEncoding::GtxBytes},
      {"PGM",
       Open(WriteFile("pgm", testing::PgmBytes(36, 19, {"Offset -8", "Scale 0.01"}, samples))),
       NodeEncoding::PgmSamples},
  };
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-0.1, 1.1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.grid.Nodes().encoding, c.encoding);
    const GridHeader& b = c.grid.Bounds();
    for (const InterpolationMethod method : Methods) {
      int values = 0;
      for (int k = 0; k < 20000; ++k) {
        const double lat = b.south + (b.north - b.south) * unit(random);
        const double lon =
            b.west + (b.east - b.west) * unit(random) + (k % 4 == 0 ? 360 * (k % 3 - 1) : 0);
        ExpectAgree(c.grid, method, lat, lon);
        if (::testing::Test::HasFatalFailure()) return;
        values += DoubleLookup(c.grid, method).At(lat, lon).HasValue();
      }
      EXPECT_GT(values, 5000);
    }
  }
}

// Points no grid has a value at, and points on its bounds, the seam and the
// poles, on a global grid and a regional one, by both methods: no crash, the
// kind expected, and both lookups alike.
TEST_F(DoubleLookupTest, HostilePoints) {
  using Kind = GridValue::Kind;
  const LoadedGrid global = Loaded(SmoothImage(-90, -180, 10, 19, 36, false));
  const LoadedGrid regional = Loaded(SmoothImage(30, 0, 2.5, 13, 17, false));
  const LoadedGrid text = OpenText(testing::ExampleGrid);  // 50 to 51 N, 10 to 12 E
  struct Case {
    double lat, lon;
    Kind onGlobal, onRegional, onText;
  };
  const Case cases[] = {
      {NaN, 10, Kind::Outside, Kind::Outside, Kind::Outside},
      {45, NaN, Kind::Outside, Kind::Outside, Kind::Outside},
      {50.5, NaN, Kind::Outside, Kind::Outside, Kind::Outside},
      {NaN, NaN, Kind::Outside, Kind::Outside, Kind::Outside},
      {Inf, 10, Kind::Outside, Kind::Outside, Kind::Outside},
      {-Inf, 10, Kind::Outside, Kind::Outside, Kind::Outside},
      {45, Inf, Kind::Outside, Kind::Outside, Kind::Outside},
      {50.5, -Inf, Kind::Outside, Kind::Outside, Kind::Outside},
      {1e300, 10, Kind::Outside, Kind::Outside, Kind::Outside},
      {-1e300, 10, Kind::Outside, Kind::Outside, Kind::Outside},
      // More than a thousand turns away: a slip, not a place.
      {45, 1e300, Kind::Outside, Kind::Outside, Kind::Outside},
      {50.5, -1e18, Kind::Outside, Kind::Outside, Kind::Outside},
      {0, -180 - 360 * 1001.0, Kind::Outside, Kind::Outside, Kind::Outside},
      {0, -180 + 360 * 1001.0, Kind::Outside, Kind::Outside, Kind::Outside},
      {0, -180 - 360 * 1000.0, Kind::Value, Kind::Outside, Kind::Outside},
      {0, 179 + 360 * 1000.0, Kind::Value, Kind::Outside, Kind::Outside},
      {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), Kind::Outside,
       Kind::Outside, Kind::Outside},
      // The bounds belong to the grid.
      {-90, -180, Kind::Value, Kind::Outside, Kind::Outside},
      {90, 180, Kind::Value, Kind::Outside, Kind::Outside},
      {30, 0, Kind::Value, Kind::Value, Kind::Outside},
      {60, 40, Kind::Value, Kind::Value, Kind::Outside},
      {50, 10, Kind::Value, Kind::Value, Kind::Value},
      {51, 12, Kind::Value, Kind::Value, Kind::Value},
      {51.000000000001, 12, Kind::Value, Kind::Value, Kind::Outside},
      {50.5, 12.000000000001, Kind::Value, Kind::Value, Kind::Outside},
      {60.000000000001, 20, Kind::Value, Kind::Outside, Kind::Outside},
      {29.999999999999, 20, Kind::Value, Kind::Outside, Kind::Outside},
      {45, 40.000000000001, Kind::Value, Kind::Outside, Kind::Outside},
      {45, -1e-300, Kind::Value, Kind::Outside, Kind::Outside},
      {-0.0, -0.0, Kind::Value, Kind::Outside, Kind::Outside},
      {45, 5e-324, Kind::Value, Kind::Value, Kind::Outside},
      // The seam, and turns away from it; a turn away from the regional grid.
      {0, 179.999999999999, Kind::Value, Kind::Outside, Kind::Outside},
      {0, 540, Kind::Value, Kind::Outside, Kind::Outside},
      {0, -540, Kind::Value, Kind::Outside, Kind::Outside},
      {45, 360, Kind::Value, Kind::Value, Kind::Outside},
      {45, -320, Kind::Value, Kind::Value, Kind::Outside},
      {50.5, 371, Kind::Value, Kind::Value, Kind::Outside},
      // The poles and the rows next to them.
      {90, 0, Kind::Value, Kind::Outside, Kind::Outside},
      {-90, 123.4, Kind::Value, Kind::Outside, Kind::Outside},
      {89.9999999999, -17, Kind::Value, Kind::Outside, Kind::Outside},
      {-85, 175, Kind::Value, Kind::Outside, Kind::Outside},
  };
  for (const Case& c : cases) {
    const std::pair<const LoadedGrid*, Kind> grids[] = {
        {&global, c.onGlobal}, {&regional, c.onRegional}, {&text, c.onText}};
    for (const auto& [grid, kind] : grids) {
      for (const InterpolationMethod method : Methods) {
        const GridValue v = DoubleLookup(*grid, method).At(c.lat, c.lon);
        EXPECT_EQ(v.kind, kind) << MethodName(method) << " at " << c.lat << " " << c.lon;
        ExpectAgree(*grid, method, c.lat, c.lon);
      }
    }
  }
  // Across the seam the westernmost column is the easternmost one.
  for (const InterpolationMethod method : Methods) {
    const DoubleLookup lookup(global, method);
    EXPECT_EQ(lookup.At(12.5, 180).value, lookup.At(12.5, -180).value);
    EXPECT_EQ(lookup.At(12.5, 180).value, lookup.At(12.5, 540).value);
  }
}

// An infinite node gives an infinite value; two of opposite signs that meet
// raise FloatFailure, as every other step of the system does, in both.
TEST_F(DoubleLookupTest, InfiniteValuesAsTheExtendedLookupHasThem) {
  GridImage image = SmoothImage(30, 0, 1, 8, 8, false);
  image.At(3, 3) = INFINITY;
  GridImage twice = SmoothImage(30, 0, 1, 8, 8, false);
  twice.At(3, 3) = INFINITY;
  twice.At(3, 4) = -INFINITY;
  const LoadedGrid one = Loaded(std::move(image));
  const LoadedGrid opposite = Loaded(std::move(twice));
  for (const InterpolationMethod method : Methods) {
    const DoubleLookup a(one, method), b(opposite, method);
    EXPECT_EQ(a.At(33.5, 3.5).value, INFINITY) << MethodName(method);
    EXPECT_EQ(one.ValueAtPrecisely(33.5, 3.5, method).value, INFINITY);
    EXPECT_THROW(b.At(33.5, 3.5), FloatFailure) << MethodName(method);
    EXPECT_THROW(opposite.ValueAtPrecisely(33.5, 3.5, method), FloatFailure);
    // Far from them, nothing of them.
    ExpectAgree(opposite, method, 37, 0.5);
    EXPECT_TRUE(b.At(37, 0.5).HasValue());
  }
}

}  // namespace
}  // namespace quorvel
