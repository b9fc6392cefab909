#include "grid_formats/isg_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "support/grid_refusal.h"

namespace quorvel {
namespace {

// An ISG 2.0 file whose header lines are given; values follow as given.
std::string Isg(const std::string& header, const std::string& values) {
  return "Test model for the reader\r\nfree text: with = signs\r\n"
         "begin_of_head ================================================\r\n"
         "model name     : test\r\n"
         "data format    : grid\r\n"
         "data ordering  : N-to-S, W-to-E\r\n"
         "coord type     : geodetic\r\n" +
         header +
         "ISG format     = 2.0\r\n"
         "end_of_head ==================================================\r\n" +
         values;
}

const std::string NodeBounds =
    "coord units    : deg\r\n"
    "lat min        =    45.000000\r\nlat max        =    46.000000\r\n"
    "lon min        =    10.000000\r\nlon max        =    12.000000\r\n"
    "delta lat      =     0.500000\r\ndelta lon      =     1.000000\r\n"
    "nrows          =            3\r\nncols          =            3\r\n"
    "nodata         =   -9999.0000\r\n";
// Rows from the north: 1 2 3 / 4 5 6 / 7 8 9.
const std::string NineValues = "1 2 3\r\n4 -9999.0000 6\r\n7 8 9\r\n";

// Chunks of a few bytes, each in a few pieces: every value and word lies
// across the ends of chunks and pieces somewhere.
GridImage ReadIsgInSmallChunks(std::string_view bytes) { return ReadIsg(bytes, {64, 3}); }

TEST(IsgReader, BoundsAtTheOuterNodes) {
  const GridImage image = ReadIsg(Isg(NodeBounds, NineValues));
  EXPECT_EQ(image.format, GridFormat::Isg);
  EXPECT_EQ(image.south, 45);
  EXPECT_EQ(image.west, 10);
  EXPECT_EQ(image.latStep, 0.5);
  EXPECT_EQ(image.lonStep, 1);
  ASSERT_EQ(image.rows, 3);
  ASSERT_EQ(image.columns, 3);
  // Stored from the south: the file's last row first.
  EXPECT_EQ(image.values[0], 7);
  EXPECT_EQ(image.values[2], 9);
  EXPECT_TRUE(std::isnan(image.values[4]));
  EXPECT_EQ(image.values[8], 3);
}

// A byte-order mark right before the head, as some editors write it: the
// same grid.
TEST(IsgReader, AByteOrderMarkBeforeTheHead) {
  const std::string file = Isg(NodeBounds, NineValues);
  const GridImage plain = ReadIsg(file);
  const GridImage marked =
      ReadIsg(std::string("\xEF\xBB\xBF") + file.substr(file.find("begin_of_head")));
  EXPECT_EQ(marked.rows, plain.rows);
  EXPECT_EQ(marked.south, plain.south);
  EXPECT_EQ(marked.values[8], plain.values[8]);
}

TEST(IsgReader, BoundsAtTheCellEdgesInDegreesMinutesSeconds) {
  // 2 rows and 4 columns of 30' cells from 45°N 10°E to 46°N 12°E: nodes at
  // the cell centres, 45°15' to 45°45' and 10°15' to 11°45'.
  const std::string header =
      "coord units    : dms\r\n"
      "lat min        =    45\xC2\xB0"
      "00'00\"\r\nlat max        =    46\xB0"
      "00'00\"\r\n"
      "lon min        =    10\xC2\xB0"
      "00'00\"\r\nlon max        =    12\xC2\xB0"
      "00'00\"\r\n"
      "delta lat      =     0\xC2\xB0"
      "30'00\"\r\ndelta lon      =     0\xC2\xB0"
      "30'00\"\r\n"
      "nrows          =            2\r\nncols          =            4\r\n";
  const GridImage image = ReadIsg(Isg(header, "1 2 3 4\n5 6 7 8\n"));
  EXPECT_EQ(image.south, 45.25);
  EXPECT_EQ(image.west, 10.25);
  EXPECT_EQ(image.latStep, 0.5);
  EXPECT_EQ(image.lonStep, 0.5);
  EXPECT_EQ(image.values[0], 5);
  EXPECT_EQ(image.values[7], 4);
}

TEST(IsgReader, RoundedStepsAreTakenFromTheBoundsAndCounts) {
  // One-minute rows over 10 degrees, with delta lat written as 0.0167: 601
  // nodes at the outer nodes, 600 at cell centres; each step fits both
  // conventions, and the whole minute tells them apart.
  for (const int rows : {601, 600}) {
    const std::string header =
        "lat min = 40\r\nlat max = 50\r\nlon min = 0\r\nlon max = 0.5\r\n"
        "delta lat = 0.0167\r\ndelta lon = 0.25\r\n"
        "nrows = " +
        std::to_string(rows) + "\r\nncols = 3\r\n";
    std::string values;
    for (int k = 0; k < rows * 3; ++k) values += "0.5 ";
    const GridImage image = ReadIsg(Isg(header, values));
    EXPECT_DOUBLE_EQ(image.latStep, 1.0 / 60) << rows;
    EXPECT_DOUBLE_EQ(image.south, rows == 601 ? 40 : 40 + 1.0 / 120) << rows;
    EXPECT_EQ(image.lonStep, 0.25) << rows;
  }
}

// Bytes handed over a few at a time, as a pipe or a slow disk may: every
// line and value then lies across the ends of what one read gives.
class DribbledBytes : public ByteSource {
 public:
  explicit DribbledBytes(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* destination, std::size_t size) override {
    const std::size_t n = std::min({size, bytes_.size(), std::size_t{1} + calls_++ % 7});
    std::memcpy(destination, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
  std::size_t calls_ = 0;
};

// Read as it comes, the file gives the grid it gives read whole: with values
// cut anywhere, and with a line longer than the reader's window (a 3 MB free
// text before the head).
TEST(IsgReader, ReadAsItComesGivesTheSameGrid) {
  const std::string header =
      "lat min = 40\r\nlat max = 50\r\nlon min = 0\r\nlon max = 6\r\n"
      "delta lat = 0.25\r\ndelta lon = 0.5\r\nnrows = 41\r\nncols = 13\r\n";
  std::string values;
  for (int k = 0; k < 41 * 13; ++k) {
    values += std::to_string(k * 0.03125 - 7) + (k % 13 == 12 ? "\r\n" : k % 3 ? " " : "\t  ");
  }
  for (const std::string& file :
       {Isg(header, values), std::string(3 << 20, '#') + "\n" + Isg(header, values)}) {
    const GridImage whole = ReadIsg(file);
    DribbledBytes dribbled(file);
    const GridImage taken = ReadIsg(dribbled);
    ASSERT_EQ(taken.values.size(), whole.values.size());
    EXPECT_TRUE(std::equal(taken.values.begin(), taken.values.end(), whole.values.begin()));
    for (const IsgReading reading : {IsgReading{64, 1}, IsgReading{64, 3}, IsgReading{1000, 2}}) {
      const GridImage chunked = ReadIsg(file, reading);
      EXPECT_TRUE(std::equal(chunked.values.begin(), chunked.values.end(), whole.values.begin()))
          << reading.chunkBytes << " " << reading.pieces;
    }
    EXPECT_EQ(taken.south, whole.south);
    EXPECT_EQ(taken.lonStep, whole.lonStep);
    EXPECT_EQ(whole.values[0], 40 * 13 * 0.03125 - 7);
  }
  // A comma before the last value: refused with the same words both ways.
  std::string bad = Isg(header, values);
  bad.replace(bad.rfind(' '), 1, ",");
  testing::ExpectRefusal(ReadIsg, bad, "value 533 (row 41 from the north, column 13)");
  DribbledBytes dribbled(bad);
  EXPECT_THROW(
      {
        try {
          ReadIsg(dribbled);
        } catch (const GridFormatError& error) {
          EXPECT_STREQ(error.what(),
                       "value 533 (row 41 from the north, column 13) is not a finite number: "
                       "\",9.625000\"");
          throw;
        }
      },
      GridFormatError);
}

TEST(IsgReader, RefusesWhatItDoesNotSupportOrCannotRead) {
  auto with = [](const std::string& from, const std::string& to) {
    std::string text = Isg(NodeBounds, NineValues);
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {with("ISG format     = 2.0", "ISG format     = 1.01"), "ISG format is \"1.01\""},
      {with("ISG format     = 2.0", "model type = x"), "has no ISG format"},
      {with("data format    : grid", "data format    : sparse"), "data format is \"sparse\""},
      {with("coord type     : geodetic", "coord type     : projected"),
       "coord type is \"projected\""},
      {with("N-to-S, W-to-E", "S-to-N, W-to-E"), "data ordering"},
      {with("coord units    : deg", "coord units    : meters"), "coord units"},
      {with("nrows          =            3", "nrows          =            4"),
       "lat min, lat max, delta lat and nrows do not agree"},
      {with("ncols          =            3", "ncols          =            0"), "ncols is \"0\""},
      {with("lat max        =    46.000000", "lat max        =    forty"), "lat max is \"forty\""},
      {with("lat max        =    46.000000", "lat max        =    44"),
       "lat min is not below lat max"},
      {with("delta lon      =     1.000000\r\n", ""), "the header has no delta lon"},
      {with("end_of_head", "end_of_hat"), "no end_of_head line"},
      {with("4 -9999.0000 6\r\n7 8 9", "4 5 6\r\n7 8"), "the values end after 8 of 9 nodes"},
      {with("7 8 9", "7 8 9 10"), "more than nrows x ncols = 9 values"},
      {with("4 -9999.0000", "4 5,5"), "value 5 (row 2 from the north, column 2)"},
      {with("nodata         =   -9999.0000", "nodata = none"), "nodata is \"none\""},
  };
  for (const auto& c : cases) {
    testing::ExpectRefusal(ReadIsg, c.text, c.says);
    testing::ExpectRefusal(ReadIsgInSmallChunks, c.text, c.says);
  }
}

}  // namespace
}  // namespace quorvel
