#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "grid/open_grid.h"
#include "grid_formats/grid_format_table.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

class StringSink : public GridByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// A grid of 3 rows and 4 columns, values given from the south.
GridToWrite SmallGrid(const std::vector<float>& values) {
  GridToWrite grid;
  grid.south = 45.5;
  grid.west = -10.25;
  grid.latStep = 0.5;
  grid.lonStep = 0.25;
  grid.rows = 3;
  grid.columns = 4;
  grid.name = "small grid";
  grid.row = [values](std::int32_t r, float* out) {
    for (int c = 0; c < 4; ++c) out[c] = values[static_cast<std::size_t>(r * 4 + c)];
  };
  return grid;
}

// Values whose bits a careless writer changes: the smallest subnormal, -0,
// the largest float, a value with all nine digits, tiny and huge exponents.
// (Not the smallest subnormal first: a GTX file whose first value has the
// bits 00 00 00 01 would read as an NGS .bin header's ikind 1.)
std::vector<float> AwkwardValues() {
  return {-0.0f,
          std::numeric_limits<float>::denorm_min(),
          std::numeric_limits<float>::max(),
          -std::numeric_limits<float>::max(),
          0.1f,
          1.0f / 3.0f,
          -88.8887939f,
          16777217.0f,
          1e-38f,
          -123.456789f,
          45.0786018f,
          std::numeric_limits<float>::min()};
}

std::string WrittenBy(const char* key, const GridToWrite& grid) {
  StringSink sink;
  FormatWrittenAs(key)->writer.write(grid, sink);
  return sink.text;
}

// The grid read back as quorvel reads any file: its nodes from the south.
LoadedGrid ReadBack(const testing::TempFolder& folder, const std::string& bytes) {
  return OpenGrid(folder.Write("grid", bytes));
}

TEST(GridWritersTest, EveryFormatReadsBackTheSameNodesBitForBit) {
  const testing::TempFolder folder;
  std::vector<float> values = AwkwardValues();
  for (const char* key : {"gtx", "isg", "geotiff", "text"}) {
    SCOPED_TRACE(key);
    const GridToWrite grid = SmallGrid(values);
    const LoadedGrid back = ReadBack(folder, WrittenBy(key, grid));
    EXPECT_EQ(back.Format(), FormatWrittenAs(key)->format);
    ASSERT_EQ(back.Rows(), 3);
    ASSERT_EQ(back.FileColumns(), 4);
    EXPECT_DOUBLE_EQ(back.OuterNodes().south, 45.5);
    EXPECT_DOUBLE_EQ(back.OuterNodes().north, 46.5);
    EXPECT_DOUBLE_EQ(back.OuterNodes().west, -10.25);
    EXPECT_DOUBLE_EQ(back.OuterNodes().east, -9.5);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Node(c + 1, r + 1)),
                  std::bit_cast<std::uint32_t>(values[static_cast<std::size_t>(r * 4 + c)]))
            << "row " << r << ", column " << c;
      }
    }
  }
}

TEST(GridWritersTest, NoDataReadsBackAsNoDataWhereTheFormatHoldsIt) {
  const testing::TempFolder folder;
  std::vector<float> values = AwkwardValues();
  values[5] = std::numeric_limits<float>::quiet_NaN();
  for (const char* key : {"gtx", "isg", "geotiff"}) {
    SCOPED_TRACE(key);
    const LoadedGrid back = ReadBack(folder, WrittenBy(key, SmallGrid(values)));
    EXPECT_TRUE(std::isnan(back.Node(2, 2)));
    EXPECT_EQ(back.Node(3, 2), values[6]);
  }
}

TEST(GridWritersTest, RefusesWhatAFormatCannotHoldSayingWhy) {
  std::vector<float> withNoData = AwkwardValues();
  withNoData[9] = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> gtxMark = AwkwardValues();
  gtxMark[1] = -88.8888f;
  std::vector<float> isgMark = AwkwardValues();
  isgMark[1] = -9999.0f;
  GridToWrite polar = SmallGrid(AwkwardValues());
  polar.south = 89.0;
  GridToWrite tooWide = SmallGrid(AwkwardValues());
  tooWide.columns = 3001;
  tooWide.lonStep = 0.01;
  const struct {
    const char* key;
    GridToWrite grid;
    const char* words;
  } cases[] = {
      {"text", SmallGrid(withNoData),
       "the text format holds no nodes without data, and the node at row 3 from the south, "
       "column 2 from the west has none; choose GTX, ISG or GeoTIFF"},
      {"gtx", SmallGrid(gtxMark),
       "the node at row 1 from the south, column 2 from the west has the value -88.8888, which "
       "GTX reads as no data"},
      {"isg", SmallGrid(isgMark),
       "the node at row 1 from the south, column 2 from the west has the value -9999.0000, "
       "which ISG reads as no data"},
      {"text", polar,
       "the text format cannot hold this grid: its northern edge 90 is not south of 90"},
      {"text", tooWide,
       "the text format holds at most 3000 rows and columns, and this grid has 3 x 3001; cut it "
       "with --region or choose another format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    StringSink sink;
    try {
      FormatWrittenAs(c.key)->writer.write(c.grid, sink);
      ADD_FAILURE() << "not refused";
    } catch (const GridWriteError& refused) {
      EXPECT_STREQ(refused.what(), c.words);
    }
  }
}

TEST(GridWritersTest, AFormatIsChosenByItsNameOrAnExtensionOfItsOwn) {
  const struct {
    const char* name;
    const char* format;  // nullptr: none
  } cases[] = {
      {"model.gtx", "GTX"},          {"MODEL.TIF", "GeoTIFF"}, {"a/b.c/model.tiff", "GeoTIFF"},
      {"model.isg", "ISG 2.0"},      {"model.txt", "text"},    {"model", nullptr},
      {"folder.gtx/model", nullptr}, {"model.grd", nullptr},   {"model.tif.bak", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GridFormatRow* row = FormatWrittenByExtension(c.name);
    if (c.format == nullptr) {
      EXPECT_EQ(row, nullptr);
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_STREQ(row->name, c.format);
    }
  }
  EXPECT_EQ(FormatWrittenAs("GTX"), nullptr);
  EXPECT_EQ(WrittenFormatKeys(), "text, gtx, isg or geotiff");
}

}  // namespace
}  // namespace quorvel
