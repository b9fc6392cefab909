/*
 * Checks the reading of NGS .bin grids, whose bytes may lie in either order. NgsBinBytes builds
 * the inputs in memory, and the loops over BothOrders put the same expectations to little-endian
 * and big-endian bytes. The first tests hand such bytes straight to ReadNgsBin, DetectGridFormat
 * and LooksLikeNgsBin. Those on NgsBinGridTest write them to a file and go through Open, so that
 * format detection, the wording of refusals and lookups are covered as well. Values that may be
 * NaN are compared by bit pattern, since NaN equals nothing, itself included.
 */
#include "grid_formats/ngs_bin_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "grid_formats/big_endian.h"
#include "grid_formats/grid_format_table.h"
#include "support/grid_files.h"
#include "support/grid_fixture.h"
#include "support/grid_refusal.h"

namespace quorvel {
namespace {

using testing::NgsBinBytes;

constexpr std::endian BothOrders[] = {std::endian::little, std::endian::big};

// ExpectRefusal is given a function by name. ReadNgsBin is called with a Pipe as well as with
// text, so this wrapper fixes the argument to a string_view.
GridImage Read(std::string_view bytes) { return ReadNgsBin(bytes); }

// What a good file gives in either byte order: its placement as written
// (a western longitude beyond 180 too) and its values, no data as NaN.
TEST(NgsBinReader, ReadsGoodFilesInEitherByteOrder) {
  // No-data nodes are expected to hold this very NaN, since the comparison below is of bits: a NaN
  // with another payload would fail.
  const float nan = NAN;
  const struct {
    const char* about;
    double south, west, latStep, lonStep;
    std::int32_t rows, columns;
    std::vector<float> values, read;
  } cases[] = {
      {"west 0..360", 24, 235, 1.0 / 60, 1.0 / 60, 2, 3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"west -180..180",
       24,
       -125,
       0.25,
       0.5,
       3,
       2,
       {-30.5f, 0, 1e-3f, 7, 8, 9},
       {-30.5f, 0, 1e-3f, 7, 8, 9}},
      // -999 and below are no data; just above it is a value.
      {"no-data nodes",
       -15,
       160,
       1,
       1,
       2,
       4,
       {-999, -9999, -998.99f, nan, -1e30f, 2, 3, 4},
       {nan, nan, -998.99f, nan, nan, 2, 3, 4}},
  };
  for (const std::endian order : BothOrders) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.about) + (order == std::endian::big ? ", big" : ", little"));
      const std::string bytes =
          NgsBinBytes(order, c.south, c.west, c.latStep, c.lonStep, c.rows, c.columns, c.values);
      EXPECT_EQ(DetectGridFormat(bytes), GridFormat::NgsBin);
      const GridImage image = ReadNgsBin(bytes);
      EXPECT_EQ(image.format, GridFormat::NgsBin);
      EXPECT_EQ(image.south, c.south);
      EXPECT_EQ(image.west, c.west);
      EXPECT_EQ(image.latStep, c.latStep);
      EXPECT_EQ(image.lonStep, c.lonStep);
      EXPECT_EQ(image.rows, c.rows);
      EXPECT_EQ(image.columns, c.columns);
      // Fatal, because the loop below indexes image.values by the expected count.
      ASSERT_EQ(image.values.size(), c.read.size());
      for (std::size_t k = 0; k < c.read.size(); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(image.values[k]),
                  std::bit_cast<std::uint32_t>(c.read[k]))
            << "node " << k << " is " << image.values[k];
      }
    }
  }
}

TEST(NgsBinReader, RefusesWhatItCannotPlaceOrRead) {
  const std::vector<float> six(6, 1.0f);
  for (const std::endian order : BothOrders) {
    SCOPED_TRACE(order == std::endian::big ? "big" : "little");
    // West 235 and a longitude step of 1 are fixed, so a case varies just what it is about. The
    // six values fill the 2 rows of 3 that most cases declare.
    const auto file = [order](double south, double latStep, std::int32_t rows, std::int32_t columns,
                              const std::vector<float>& values, std::int32_t ikind = 1) {
      return NgsBinBytes(order, south, 235, latStep, 1, rows, columns, values, ikind);
    };
    // A whole 2 by 3 file is 44 + 6 x 4 = 68 bytes. Cut to 44 + 4 x 5 + 3 = 67 it still holds
    // three bytes of the sixth value, which must not count as a node: 5 of 6. Nodes are numbered
    // from 1, so an infinity at index 2 is node 3. From 89.5 with a step of 1 the second row would
    // lie at 90.5, beyond the pole.
    const struct {
      std::string bytes;
      const char* says;
    } cases[] = {
        {file(0, 1, 2, 3, six).substr(0, 43), "the file ends within the 44-byte NGS .bin header"},
        {file(0, 1, 2, 3, {1, 2, 3, 4, 5}), "the values end after 5 of 6 nodes (2 rows of 3)"},
        {file(0, 1, 2, 3, six).substr(0, 44 + 4 * 5 + 3), "the values end after 5 of 6 nodes"},
        {file(0, 1, 2, 3, six) + "xy", "the file has 2 bytes after its 6 values"},
        {file(0, 1, 2, 3, six, 2), "its ikind is 2, not 1: only 32-bit float values are read"},
        {file(0, 1, 2, 3, six, 0), "its ikind is 0, not 1"},
        {file(0, 1, 1, 6, six), "at least 2 rows and 2 columns, and has 1 and 6"},
        {file(0, 1, -2, 3, six), "at least 2 rows and 2 columns"},
        {file(0, -1, 2, 3, six), "steps must be positive"},
        {file(0, NAN, 2, 3, six), "steps must be positive"},
        {file(NAN, 1, 2, 3, six), "origin is not a finite number"},
        {file(89.5, 1, 2, 3, six), "beyond the poles"},
        {file(0, 1, 2, 3, {1, 2, INFINITY, 4, 5, 6}), "the value of node 3 is infinite"},
        {file(0, 1, 2, 3, {1, 2, 3, 4, -INFINITY, 6}), "the value of node 5 is infinite"},
        // Counts whose product overflows 32 bits are held against the file
        // before any memory is taken for them.
        {NgsBinBytes(order, -90, 0, 1e-9, 1e-9, INT32_MAX, INT32_MAX, six),
         "the values end after 6 of 4611686014132420609 nodes (2147483647 rows of 2147483647)"},
    };
    for (const auto& c : cases) testing::ExpectRefusal(Read, c.bytes, c.says);
  }
}

// Where the size is not known (a pipe), the values are read until they end.
TEST(NgsBinReader, AStreamOfUnknownLengthIsToldWhereItsValuesEnd) {
  class Pipe : public MemoryBytes {
   public:
    using MemoryBytes::MemoryBytes;
    // -1 stands for an unknown length, so the reader cannot hold the header's counts against the
    // size beforehand and has to find the end by reading.
    std::int64_t Left() override { return -1; }
  };
  for (const std::endian order : BothOrders) {
    const std::string whole = NgsBinBytes(order, 30, -100, 1, 1, 2, 2, {1, 2, 3, 4});
    Pipe full(whole);
    EXPECT_EQ(ReadNgsBin(full).values.size(), 4u);
    // The whole is 44 + 4 x 4 = 60 bytes. Without its last 5, 11 bytes of values are left: two
    // whole floats and three bytes of a third, hence 2 of 4 in the message.
    Pipe cut(std::string_view(whole).substr(0, whole.size() - 5));
    try {
      ReadNgsBin(cut);
      ADD_FAILURE() << "a short stream was read";
    } catch (const GridFormatError& error) {
      EXPECT_STREQ(error.what(), "the values end after 2 of 4 nodes (2 rows of 2)");
    }
  }
}

// Only a header with ikind 1 that places a grid is claimed.
TEST(NgsBinReader, ClaimsOnlyAHeaderOfFloatsThatPlacesAGrid) {
  for (const std::endian order : BothOrders) {
    // No values follow the header: the claim rests on the 44 header bytes alone, and a file with
    // its values missing is still recognised, to be refused later by the reader.
    const std::string good = NgsBinBytes(order, 24, -125, 1, 1, 2, 2, {});
    EXPECT_TRUE(LooksLikeNgsBin(good));
    EXPECT_FALSE(LooksLikeNgsBin(good.substr(0, 43)));
    EXPECT_FALSE(LooksLikeNgsBin(NgsBinBytes(order, 24, -125, 1, 1, 2, 2, {}, 2)));
    EXPECT_FALSE(LooksLikeNgsBin(NgsBinBytes(order, -300, -125, 1, 1, 2, 2, {})));
    EXPECT_FALSE(LooksLikeNgsBin(NgsBinBytes(order, 24, -125, 0, 1, 2, 2, {})));
    EXPECT_FALSE(LooksLikeNgsBin(NgsBinBytes(order, 24, -125, 1, 1, 0, 2, {})));
  }
  EXPECT_FALSE(LooksLikeNgsBin(testing::ExampleGrid));
  // The GTX bytes are a 40-byte header and three floats, 52 in all. That is more than 44, so they
  // must be turned down for what they hold, not for being short.
  EXPECT_FALSE(LooksLikeNgsBin(testing::GtxBytes(-90, -180, 0.25, 0.25, 721, 1440, {0, 1, 2})));
}

class NgsBinGridTest : public testing::GridFixture {};

// A western longitude given 0..360 or -180..180 places the same grid: a
// point is looked up alike by either longitude.
TEST_F(NgsBinGridTest, AWesternLongitudeBeyond180PlacesTheSameGrid) {
  const std::vector<float> values{1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (const std::endian order : BothOrders) {
    const LoadedGrid east = Open(WriteFile("bin", NgsBinBytes(order, 24, 235, 1, 1, 3, 3, values)));
    const LoadedGrid west =
        Open(WriteFile("bin", NgsBinBytes(order, 24, -125, 1, 1, 3, 3, values)));
    EXPECT_EQ(east.Format(), GridFormat::NgsBin);
    // The grid spans 235 to 237, or -125 to -123. These longitudes are multiples of 0.25, exact in
    // a float, so adding or taking 360 rounds nothing and the results can be compared for
    // equality.
    for (const float lon : {-124.5f, 235.5f, -123.25f, 236.75f}) {
      EXPECT_EQ(testing::At(east, 25.5f, lon), testing::At(west, 25.5f, lon)) << lon;
      EXPECT_EQ(testing::At(east, 25.5f, lon), lon < 0 ? testing::At(east, 25.5f, lon + 360)
                                                       : testing::At(west, 25.5f, lon - 360));
    }
    // The middle node of the nine, row 2 and column 2, is the fifth value whichever row comes
    // first. It ties the agreement above to a known number, as two grids could agree on a wrong
    // one.
    EXPECT_EQ(testing::At(west, 25, -124), 5);
  }
}

// A refusal through OpenGrid names the format.
TEST_F(NgsBinGridTest, ARefusalNamesTheFormat) {
  const std::string path =
      WriteFile("bin", NgsBinBytes(std::endian::little, 24, -125, 1, 1, 2, 2, {1, 2, 3}));
  try {
    Open(path);
    ADD_FAILURE() << "a short file opened";
  } catch (const GridOpenError& error) {
    EXPECT_EQ(error.Kind(), GridOpenFailure::Invalid);
    EXPECT_STREQ(error.what(),
                 "not a valid NGS .bin grid: the values end after 3 of 4 nodes (2 rows of 2)");
  }
}

// EGM96 written as NGS .bin in either byte order, from the GTX file's header
// and values, is the same grid: the same nodes, and the same lookups by
// either method, bit for bit.
TEST_F(NgsBinGridTest, Egm96AsNgsBinLooksUpAsItsGtxDoes) {
  constexpr const char* Egm96 = "/usr/share/proj/egm96_15.gtx";
  if (!std::filesystem::exists(Egm96)) GTEST_SKIP() << "needs proj-data";
  const std::string gtx = testing::ReadWholeFile(Egm96);
  const char* p = gtx.data();
  // The GTX header is big-endian: south, west, latitude step and longitude step as doubles at 0,
  // 8, 16 and 24, then rows and columns at 32 and 36. The values start at 40.
  const std::int32_t rows = BigEndianInt32(p + 32), columns = BigEndianInt32(p + 36);
  std::vector<float> values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  // Fatal, because the loop below reads four bytes for each node the header counts and would run
  // past the end of a shorter file.
  ASSERT_EQ(gtx.size(), 40 + 4 * values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    const float v = BigEndianFloat(p + 40 + 4 * k);
    // GTX marks no data with -88.8888, which an NGS .bin reader would take for an ordinary height.
    // It becomes -9999, below the -999 limit, so both grids should give NaN there.
    values[k] = v == -88.8888f ? -9999.0f : v;
  }
  const LoadedGrid reference = Open(Egm96);

  for (const std::endian order : BothOrders) {
    SCOPED_TRACE(order == std::endian::big ? "big" : "little");
    const LoadedGrid grid =
        Open(WriteFile("bin", NgsBinBytes(order, BigEndianDouble(p), BigEndianDouble(p + 8),
                                          BigEndianDouble(p + 16), BigEndianDouble(p + 24), rows,
                                          columns, values)));
    ASSERT_EQ(grid.Format(), GridFormat::NgsBin);
    // The sizes must agree before the nodes are compared, as the loops take their bounds from grid
    // and use them on reference too.
    ASSERT_EQ(grid.Rows(), reference.Rows());
    ASSERT_EQ(grid.Columns(), reference.Columns());
    // Differences are counted and expected to be 0 once, so a fault throughout the grid gives one
    // message instead of one for every node.
    int differentNodes = 0;
    for (std::int32_t r = 1; r <= grid.Rows(); ++r) {
      for (std::int32_t c = 1; c <= grid.Columns(); ++c) {
        // Node takes the column first, and both indices count from 1.
        differentNodes += std::bit_cast<std::uint32_t>(grid.Node(c, r)) !=
                          std::bit_cast<std::uint32_t>(reference.Node(c, r));
      }
    }
    EXPECT_EQ(differentNodes, 0);

    // Longitudes beyond -180..180 too, and latitudes at and beyond the poles.
    std::mt19937 random(96);
    // Seeded anew for each byte order, so both are tried at the same points.
    std::uniform_real_distribution<double> latitude(-90.5, 90.5), longitude(-200, 380);
    int compared = 0, different = 0;
    for (int k = 0; k < 3000; ++k) {
      const double lat = latitude(random), lon = longitude(random);
      for (const InterpolationMethod method :
           {InterpolationMethod::Bilinear, InterpolationMethod::Bicubic}) {
        const GridValue a = grid.ValueAt(static_cast<float>(lat), static_cast<float>(lon), method);
        const GridValue b =
            reference.ValueAt(static_cast<float>(lat), static_cast<float>(lon), method);
        const GridValue ad = grid.ValueAtPrecisely(lat, lon, method);
        const GridValue bd = reference.ValueAtPrecisely(lat, lon, method);
        // The kind is compared beside the bits, so two answers that carry the same value but
        // differ in kind still count as different.
        different += a.kind != b.kind ||
                     std::bit_cast<std::uint32_t>(a.value) != std::bit_cast<std::uint32_t>(b.value);
        different += ad.kind != bd.kind || std::bit_cast<std::uint32_t>(ad.value) !=
                                               std::bit_cast<std::uint32_t>(bd.value);
        // Two comparisons for each method at each point: 3000 x 2 x 2 = 12000 for a byte order.
        compared += 2;
      }
    }
    EXPECT_EQ(different, 0) << "of " << compared;
  }
}

}  // namespace
}  // namespace quorvel
