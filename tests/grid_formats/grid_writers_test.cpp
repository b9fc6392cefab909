/*
 * Builds small grids in memory, writes each one through the writer that the format table gives for
 * a key, and checks the resulting bytes. Most tests put those bytes in a temporary folder and open
 * them with OpenGrid, so writer, format detection and reader are tested together. Refusals are
 * checked by the exact words of the GridWriteError. PGM has global grids of its own, and ISG files
 * are also compared with what gdal_translate makes of them. The last test covers choosing a writer
 * by file name or key.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "grid/open_grid.h"
#include "grid_formats/grid_format_table.h"
#include "grid_formats/pgm_writer.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// Joins the pieces a writer hands over in the order they come, so text is the whole file once
// write returns. Zero bytes are kept, because each piece carries its length.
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
  // The lambda keeps its own copy of values, so the grid may outlive the caller's vector. Rows
  // count from 0 at the south: r = 1, c = 2 takes values[6]. It fills four floats even if a test
  // changes columns afterwards.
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
  // The order matters, since other tests overwrite elements by index. Element 6, -88.8887939f, is
  // the float right next to GTX's mark -88.8888f, so a reader that matched the mark with a
  // tolerance would lose it. 16777217 is 2^24 + 1, which a float cannot hold; it is stored as
  // 16777216.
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
  // The key must be one the table knows, in lower case: FormatWrittenAs gives nullptr for others,
  // such as "GTX".
  FormatWrittenAs(key)->writer.write(grid, sink);
  return sink.text;
}

// The grid read back as quorvel reads any file: its nodes from the south.
LoadedGrid ReadBack(const testing::TempFolder& folder, const std::string& bytes) {
  // The name has no extension, so only the content can tell the format.
  return OpenGrid(folder.Write("grid", bytes));
}

TEST(GridWritersTest, EveryFormatReadsBackTheSameNodesBitForBit) {
  const testing::TempFolder folder;
  std::vector<float> values = AwkwardValues();
  for (const char* key : {"gtx", "isg", "geotiff", "text"}) {
    SCOPED_TRACE(key);
    const GridToWrite grid = SmallGrid(values);
    const LoadedGrid back = ReadBack(folder, WrittenBy(key, grid));
    // Nothing but the bytes named the format to the reader, so this also checks that the writer's
    // output is recognised as its own format.
    EXPECT_EQ(back.Format(), FormatWrittenAs(key)->format);
    ASSERT_EQ(back.Rows(), 3);
    ASSERT_EQ(back.FileColumns(), 4);
    EXPECT_DOUBLE_EQ(back.OuterNodes().south, 45.5);
    // The bounds are those of the outer nodes, not of cell edges: 45.5 + 2 * 0.5 = 46.5 to the
    // north, and -10.25 + 3 * 0.25 = -9.5 to the east.
    EXPECT_DOUBLE_EQ(back.OuterNodes().north, 46.5);
    EXPECT_DOUBLE_EQ(back.OuterNodes().west, -10.25);
    EXPECT_DOUBLE_EQ(back.OuterNodes().east, -9.5);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        // Node takes the column first, then the row, both from 1. The bits are compared because -0
        // and 0 are equal as floats, so a lost sign would pass unnoticed.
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
  // Element 5 is the second column of the second row from the south, which is Node(2, 2) below.
  // The text format is left out of the loop because its writer refuses such a node.
  values[5] = std::numeric_limits<float>::quiet_NaN();
  for (const char* key : {"gtx", "isg", "geotiff"}) {
    SCOPED_TRACE(key);
    const LoadedGrid back = ReadBack(folder, WrittenBy(key, SmallGrid(values)));
    EXPECT_TRUE(std::isnan(back.Node(2, 2)));
    // The neighbour is the value closest to the GTX mark; it has to stay a number beside a node
    // that has none.
    EXPECT_EQ(back.Node(3, 2), values[6]);
  }
}

TEST(GridWritersTest, RefusesWhatAFormatCannotHoldSayingWhy) {
  std::vector<float> withNoData = AwkwardValues();
  // Element 9 is 2 * 4 + 1, which the message counts from 1 as row 3, column 2. Element 1 in the
  // two grids below is row 1, column 2.
  withNoData[9] = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> gtxMark = AwkwardValues();
  gtxMark[1] = -88.8888f;
  std::vector<float> isgMark = AwkwardValues();
  isgMark[1] = -9999.0f;
  GridToWrite polar = SmallGrid(AwkwardValues());
  // With two steps of 0.5 the northern edge comes to exactly 90, the first value that the text
  // format turns down.
  polar.south = 89.0;
  GridToWrite tooWide = SmallGrid(AwkwardValues());
  tooWide.columns = 3001;
  // The smaller step keeps the grid's width at 3000 * 0.01 = 30 degrees. With the step of 0.25 it
  // would span 750 degrees, and the count of columns would not be the only thing wrong with it.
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
      // Reached only when the writer returns without throwing. It records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "not refused";
    } catch (const GridWriteError& refused) {
      EXPECT_STREQ(refused.what(), c.words);
    }
  }
}

// A global grid 45 degrees apart, its columns from west, value(lat, lon) at
// each node; repeat: a last column at west + 360 that repeats the first.
GridToWrite GlobalGrid(double west, bool repeat, float (*value)(double lat, double lon)) {
  GridToWrite grid;
  grid.south = -90;
  grid.west = west;
  grid.latStep = 45;
  grid.lonStep = 45;
  grid.rows = 5;
  // Eight columns of 45 degrees go once round; the ninth lies at west + 360.
  grid.columns = repeat ? 9 : 8;
  grid.name = "global\ngrid";
  // The count is copied here, so changing columns on the returned grid does not change how many
  // floats row writes. As value is a plain function pointer, a lambda passed for it must capture
  // nothing.
  grid.row = [west, value, columns = grid.columns](std::int32_t r, float* out) {
    for (int c = 0; c < columns; ++c) out[c] = value(-90 + 45 * r, west + 45 * c);
  };
  return grid;
}

// From -106.99 at (-90, 0) to 85.39 at (90, 135), as EGM96's values run.
float GeoidLike(double lat, double lon) {
  // Adding 360 first keeps fmod's result from being negative: -180 becomes 180, and 360 becomes 0.
  // The same meridian thus gives the same value wherever the grid starts.
  const double east = std::fmod(lon + 360, 360);
  // One node stands far above the rest, whose highest is -106.99 + 90 + 31.5 = 14.51, so a writer
  // that missed it would get the range wrong.
  if (lat == 90 && east == 135) return 85.39f;
  return static_cast<float>(-106.99 + (lat + 90) * 0.5 + east * 0.1);
}

TEST(GridWritersTest, PgmHoldsAGlobalGridFromZeroEastWithinHalfItsScaleStep) {
  const testing::TempFolder folder;
  // From -180 with 180 repeated, and from 0: the same globe, the same file.
  const std::string fromDateLine = WrittenBy("pgm", GlobalGrid(-180, true, GeoidLike));
  EXPECT_EQ(WrittenBy("pgm", GlobalGrid(0, false, GeoidLike)), fromDateLine);
  EXPECT_EQ(WrittenBy("pgm", GlobalGrid(360, false, GeoidLike)), fromDateLine);
  // The values run from -106.99 to 85.39: offset and scale as a geoid model
  // keeps them, round decimals; the name kept on one line.
  EXPECT_EQ(fromDateLine.substr(0, fromDateLine.find("8 5\n")),
            "P5\n# Description global grid\n# Offset -106.99\n# Scale 0.003\n");

  const LoadedGrid back = ReadBack(folder, fromDateLine);
  EXPECT_EQ(back.Format(), GridFormat::Pgm);
  ASSERT_EQ(back.Rows(), 5);
  ASSERT_EQ(back.FileColumns(), 8);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 8; ++c) {
      const double lat = -90 + 45 * r, lon = 45 * c;
      // 0.0015 is half the scale of 0.003; the small addition allows for rounding to float.
      EXPECT_NEAR(back.Node(c + 1, r + 1), GeoidLike(lat, lon), 0.0015 + 1e-5) << lat << " " << lon;
    }
  }
}

TEST(GridWritersTest, PgmScaleFitsValuesOfAnySize) {
  const testing::TempFolder folder;
  // Static, so that the lambda below can use them without a capture and still turn into a function
  // pointer. They must be set before the grid is written, since its rows are computed during the
  // write.
  static float lowest, highest;
  for (const auto& [low, high] : std::vector<std::pair<float, float>>{{0.0f, 0.0f},
                                                                      {5.3f, 5.3f},
                                                                      {0.001f, 0.0011f},
                                                                      {-1e-30f, 1e-30f},
                                                                      {1e30f, 1e30f},
                                                                      {-1e38f, 1e38f}}) {
    SCOPED_TRACE(std::to_string(low) + " to " + std::to_string(high));
    lowest = low;
    highest = high;
    // The rows at -90 and -45 get the low value and those from 0 northward the high one, so rows 1
    // and 5 show one end each.
    const auto ends = [](double lat, double) { return lat < 0 ? lowest : highest; };
    const LoadedGrid back = ReadBack(folder, WrittenBy("pgm", GlobalGrid(0, false, ends)));
    // Half a step at most 1.5 times the finest, never finer than a millionth
    // of the values; and the rounding of a float.
    const double step =
        std::max(static_cast<double>(high) - low, 1e-6 * std::fabs(high)) / 65535 * 1.5;
    EXPECT_NEAR(back.Node(1, 1), low, step / 2 + std::fabs(low) * 1e-7);
    EXPECT_NEAR(back.Node(1, 5), high, step / 2 + std::fabs(high) * 1e-7);
  }
}

TEST(GridWritersTest, PgmRefusesWhatIsNotAWholeGlobeSayingWhy) {
  GridToWrite regional = SmallGrid(AwkwardValues());
  GridToWrite halfRound = GlobalGrid(0, false, GeoidLike);
  // Columns at 0, 45, 90 and 135 leave the rest of the circle uncovered.
  halfRound.columns = 4;
  GridToWrite offTheSteps = GlobalGrid(10, false, GeoidLike);
  // Latitude 45 is the fourth row from -90 and longitude 90 the third column from 0, as the
  // message counts them.
  GridToWrite withNoData = GlobalGrid(
      0, false, [](double lat, double lon) { return lat == 45 && lon == 90 ? NAN : 1.0f; });
  const struct {
    GridToWrite grid;
    const char* words;
  } cases[] = {
      {regional,
       "a PGM grid runs from pole to pole; this grid covers 45.5 to 46.5 of latitude and "
       "-10.25 to -9.5 of longitude"},
      {halfRound,
       "a PGM grid goes all round the globe; this grid covers -90 to 90 of latitude and 0 to "
       "135 of longitude"},
      {offTheSteps,
       "a PGM grid has a column at 0 E, and this grid's columns lie 10 degrees off "
       "the steps from 0 E"},
      {withNoData,
       "the PGM format holds no nodes without data, and the node at row 4 from the south, "
       "column 3 from the west has none; choose GTX, ISG or GeoTIFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    StringSink sink;
    try {
      WritePgm(c.grid, sink);
      ADD_FAILURE() << "not refused";
    } catch (const GridWriteError& refused) {
      EXPECT_STREQ(refused.what(), c.words);
    }
  }
}

// GDAL's ISG driver (3.6) reads the bounds as the cells' edges and opens no
// file whose bounds, steps and counts disagree with that: an ISG file
// written here, turned into a GeoTIFF by gdal_translate, has the nodes that
// quorvel reads in the ISG file itself.
TEST(GridWritersTest, AnIsgFileIsReadByGdalAtTheNodesQuorvelReads) {
  if (std::system("command -v gdal_translate >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no gdal_translate";
  }
  const testing::TempFolder folder;
  const auto grid = [](double south, double west, double latStep, double lonStep, std::int32_t rows,
                       std::int32_t columns) {
    GridToWrite g;
    g.south = south;
    g.west = west;
    g.latStep = latStep;
    g.lonStep = lonStep;
    g.rows = rows;
    g.columns = columns;
    // Each node gets a value of its own, as no grid here has 1000 columns, so a shifted, flipped
    // or swapped grid shows up. The values are whole numbers up to 60120, which a float holds
    // exactly.
    g.row = [columns](std::int32_t r, float* out) {
      for (std::int32_t c = 0; c < columns; ++c) out[c] = static_cast<float>(r * 1000 + c);
    };
    return g;
  };
  const struct {
    const char* what;
    GridToWrite grid;
  } cases[] = {
      {"a small regional grid", grid(45.5, -10.25, 0.5, 0.25, 3, 4)},
      {"from pole to pole, round the globe", grid(-90, -180, 15, 15, 13, 24)},
      {"steps of a minute", grid(46, 13, 1.0 / 60, 1.0 / 60, 61, 121)},
      {"steps of 2/7 degree", grid(45, 13, 2.0 / 7, 2.0 / 7, 8, 11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string isg = folder.Write("grid.isg", WrittenBy("isg", c.grid));
    const std::string tif = folder.File("gdal.tif");
    // All cases share one output name; removing the old file keeps a conversion that made nothing
    // from being judged by the previous case's result.
    std::remove(tif.c_str());
    ASSERT_EQ(std::system(("gdal_translate -q -of GTiff '" + isg + "' '" + tif + "' 2>&1").c_str()),
              0);
    const LoadedGrid ours = OpenGrid(isg);
    const LoadedGrid gdals = OpenGrid(tif);
    ASSERT_EQ(gdals.Rows(), c.grid.rows);
    ASSERT_EQ(gdals.FileColumns(), c.grid.columns);
    for (const LoadedGrid* read : {&ours, &gdals}) {
      const GridHeader& nodes = read->OuterNodes();
      // Steps such as 1/60 and 2/7 have no finite decimal form, so bounds that went through a text
      // header are compared with a tolerance.
      EXPECT_NEAR(nodes.south, c.grid.south, 1e-9);
      EXPECT_NEAR(nodes.west, c.grid.west, 1e-9);
      EXPECT_NEAR(nodes.north, c.grid.North(), 1e-9);
      EXPECT_NEAR(nodes.east, c.grid.East(), 1e-9);
    }
    for (std::int32_t r = 1; r <= c.grid.rows; ++r) {
      for (std::int32_t k = 1; k <= c.grid.columns; ++k) {
        EXPECT_EQ(ours.Node(k, r), gdals.Node(k, r)) << "row " << r << ", column " << k;
      }
    }
  }
}

TEST(GridWritersTest, AFormatIsChosenByItsNameOrAnExtensionOfItsOwn) {
  const struct {
    const char* name;
    const char* format;  // nullptr: none
  } cases[] = {
      {"model.gtx", "GTX"},       {"MODEL.TIF", "GeoTIFF"},      {"a/b.c/model.tiff", "GeoTIFF"},
      {"model.isg", "ISG 2.0"},   {"model.txt", "text"},         {"model", nullptr},
      {"egm96-5.PGM", "PGM"},     {"folder.gtx/model", nullptr}, {"model.grd", nullptr},
      {"model.tif.bak", nullptr},
  };
  // Case does not matter, and only the last extension of the last path component counts:
  // "folder.gtx/model" and "model.tif.bak" give no format.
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
  // Keys, unlike extensions, must match in case.
  EXPECT_EQ(FormatWrittenAs("GTX"), nullptr);
  EXPECT_EQ(WrittenFormatKeys(), "text, gtx, isg, geotiff or pgm");
}

}  // namespace
}  // namespace quorvel
