/*
 * Checks ReadGtx on files built in memory by GtxBytes, and DetectGridFormat on the first bytes of
 * many kinds of file. The reader tests cover the placing of nodes, the no-data mark, and the
 * refusals with their words. The detection test fixes which format claims a given start, and what
 * is left over when none does.
 */
#include "grid_formats/gtx_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "grid_formats/grid_format_table.h"
#include "support/grid_files.h"
#include "support/grid_refusal.h"

namespace quorvel {
namespace {

using testing::GtxBytes;

TEST(GtxReader, ReadsRowsFromTheSouthWithNoDataAsNaN) {
  // The arguments are south, west, the two steps, rows, columns, then the values from the south.
  // West stays 350 in the image; it is not turned into -10.
  const GridImage image = ReadGtx(GtxBytes(-10, 350, 0.5, 0.25, 2, 3, {1, 2, 3, -88.8888f, 5, 6}));
  EXPECT_EQ(image.format, GridFormat::Gtx);
  EXPECT_EQ(image.south, -10);
  EXPECT_EQ(image.west, 350);
  EXPECT_EQ(image.latStep, 0.5);
  EXPECT_EQ(image.lonStep, 0.25);
  ASSERT_EQ(image.values.size(), 6u);
  EXPECT_EQ(image.values[0], 1);
  EXPECT_EQ(image.values[2], 3);
  EXPECT_TRUE(std::isnan(image.values[3]));
  EXPECT_EQ(image.values[5], 6);
}

TEST(GtxReader, RefusesWhatItCannotPlaceOrRead) {
  // Six values fill the 2 x 3 grids below, so each case breaks one thing. A cut at 39 bytes leaves
  // the header one byte short, and a grid from 89.5 with a step of 1 would reach 90.5.
  const std::vector<float> six(6, 1.0f);
  const struct {
    std::string bytes;
    const char* says;
  } cases[] = {
      {GtxBytes(0, 0, 1, 1, 2, 3, six).substr(0, 39), "40-byte GTX header"},
      {GtxBytes(0, 0, 1, 1, 2, 3, {1, 2, 3, 4, 5}), "the values end after 5 of 6 nodes"},
      {GtxBytes(0, 0, 1, 1, 2, 3, six) + "xy", "2 bytes after its 6 values"},
      {GtxBytes(0, 0, 1, 1, 1, 6, six), "at least 2 rows and 2 columns"},
      {GtxBytes(0, 0, -1, 1, 2, 3, six), "steps must be positive"},
      {GtxBytes(89.5, 0, 1, 1, 2, 3, six), "beyond the poles"},
      {GtxBytes(0, 0, 1, 1, 2, 3, {1, 2, INFINITY, 4, 5, 6}), "node 3 is infinite"},
  };
  for (const auto& c : cases) testing::ExpectRefusal(ReadGtx, c.bytes, c.says);
}

// 3001 rows are one more than the text format takes; with 2 columns they make 6002 values, and the
// grid ends at -90 + 3000 * 0.01 = -60.
TEST(GtxReader, AGridLargerThanTheTextFormatsLimitIsRead) {
  const GridImage image =
      ReadGtx(GtxBytes(-90, -180, 0.01, 0.01, 3001, 2, std::vector<float>(6002, 1.5f)));
  EXPECT_EQ(image.rows, 3001);
  EXPECT_EQ(image.values.size(), 6002u);
}

TEST(DetectGridFormat, TellsEachFormatByContentAndKeepsNumbersForTheText) {
  // Only a header, without values, because detection must work from the start of a file. It
  // describes a possible grid: 720 steps of 0.25 lead from -90 to 90. Cut to 30 bytes, it is no
  // longer taken for GTX.
  const std::string gtx = GtxBytes(-90, -180, 0.25, 0.25, 721, 1440, {});
  // Bytes no format of the tool's own claims are left to GDAL, where the
  // build has it: it tells a raster by opening the file.
  const GridFormat none = ReadsThroughGdal() ? GridFormat::Gdal : GridFormat::Unknown;
  // Starts that contain a zero byte are built with an explicit length, as a plain literal would
  // end at that byte. An empty file and a lone 0x1A count as text, and so does an exponent without
  // digits before it, such as "e5", while "garbage" does not.
  const struct {
    std::string start;
    GridFormat format;
  } cases[] = {
      {"50 51 10 12 0.5 1\r\n", GridFormat::Text},
      {" \t\r\n-5 ", GridFormat::Text},
      {".5", GridFormat::Text},
      {"e5", GridFormat::Text},
      {"E-2\r\n", GridFormat::Text},
      {"EGM2008\r\nbegin_of_head\r\n", GridFormat::Isg},
      {"", GridFormat::Text},
      {"\x1A", GridFormat::Text},
      {"garbage", none},
      {"\x89PNG\r\n\x1a\n", none},
      {"Name,Latitude,Longitude\r\nP1,45.5,15.25\r\n", none},
      // ISG free text that starts with a number, an indented head, a BOM.
      {"2008 model\r\nbegin_of_head\r\n", GridFormat::Isg},
      {"-5 m offset\n  \tbegin_of_head\n", GridFormat::Isg},
      {"\xEF\xBB\xBF"
       "begin_of_head\n",
       GridFormat::Isg},
      {std::string("II*\0", 4) + "rest", GridFormat::GeoTiff},
      {std::string("MM\0*", 4), GridFormat::GeoTiff},
      {"EGM2008 model\r\nbegin_of_head ====\r\n", GridFormat::Isg},
      {"begin_of_head\n", GridFormat::Isg},
      {"comment: not begin_of_head\n", none},
      {gtx, GridFormat::Gtx},
      {gtx.substr(0, 30), none},
      // A header that places no grid on the globe is not taken for GTX.
      {GtxBytes(-300, 0, 1, 1, 2, 2, {}), none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectGridFormat(c.start), c.format) << c.start;
  }
}

}  // namespace
}  // namespace quorvel
