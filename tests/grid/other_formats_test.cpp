// GTX, ISG and text grids opened with OpenGrid and what their lookups give;
// what "Select grid" shows of them, and what the keyboard entry and the
// result file make of their grids.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cmath>
#include <random>
#include <vector>

#include "form/keyboard_entry.h"
#include "grid/interpolate.h"
#include "support/grid_files.h"
#include "support/grid_fixture.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

using testing::GtxBytes;
using testing::ProgramFixture;

// The lookups of a grid opened with OpenGrid.
class OtherFormatsTest : public testing::GridFixture {
 protected:
  float At(float lat, float lon) const { return testing::At(grid, lat, lon); }

  LoadedGrid grid;
};

// What "Select grid" shows, and the commands that use its grid.
class OtherFormatsWindowTest : public ProgramFixture {
 protected:
  bool SelectGtx(const std::string& bytes) { return SelectGrid(folder.Write("grid.gtx", bytes)); }
  std::vector<std::string> HeaderLabels() const {
    std::vector<std::string> texts;
    for (CaptionRole label : {CaptionRole::South, CaptionRole::North, CaptionRole::West,
                              CaptionRole::East, CaptionRole::LatStep, CaptionRole::LonStep}) {
      texts.push_back(form.Caption(label));
    }
    return texts;
  }
};

// Three rows from the equator north, four columns a quarter turn apart: the
// columns go the full circle.
const std::string GlobalGtx =
    GtxBytes(0, -180, 10, 90, 3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

TEST_F(OtherFormatsWindowTest, AGlobalGridShowsItsOuterNodesNotItsSeam) {
  ASSERT_TRUE(SelectGtx(GlobalGtx));
  EXPECT_TRUE(state->Grid.Valid);
  EXPECT_EQ(state->Grid.Loaded.Format(), GridFormat::Gtx);
  EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "");
  // The labels show the outer nodes and steps, not the seam.
  EXPECT_EQ(HeaderLabels(), (std::vector<std::string>{"    0.00", "   20.00", " -180.00",
                                                      "   90.00", "  10.000", "  90.000"}));
}

TEST_F(OtherFormatsTest, AGlobalGridClosesItsSeamAndWrapsLongitudes) {
  grid = OpenGtx(GlobalGtx);
  EXPECT_EQ(grid.Format(), GridFormat::Gtx);
  EXPECT_EQ(grid.Columns(), 5);
  const struct {
    float lat, lon, value;
  } cases[] = {
      {0, -180, 1},    {0, 90, 4},
      {0, 135, 2.5},    // between the last column and the first, across the seam
      {0, 180, 1},      // the first column again, one turn east
      {0, -225, 2.5},   // one turn west of the seam's middle
      {0, 495, 2.5},    // one turn east of it
      {10, 540, 5},     // two turns east of the first column
      {20, -135, 9.5},  // an ordinary point
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.lat, c.lon), c.value) << c.lat << " " << c.lon;
  EXPECT_EQ(At(20.5f, 0), OutsideValue);
}

TEST_F(OtherFormatsTest, ARegionalGridWrapsLongitudesIntoItsSpan) {
  // 350 to 370 degrees east: across the prime meridian.
  grid = OpenGtx(GtxBytes(40, 350, 1, 10, 2, 3, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(grid.Columns(), 3);
  EXPECT_EQ(At(40, 5), 2.5f);
  EXPECT_EQ(At(40, 365), 2.5f);
  EXPECT_EQ(At(40, -5), 1.5f);
  EXPECT_EQ(At(40, 11), OutsideValue);
  EXPECT_EQ(At(40, 340), OutsideValue);
}

// The same globe placed from -180 and from 180 E (as NGS and many GTX files
// give longitudes, 0 to 360): a longitude brought into the span by a turn
// is placed as exactly as one given there, so both give the same bits, on
// the 32-bit road and the double one, by either method.
TEST_F(OtherFormatsTest, ATurnIntoTheSpanLosesNoPrecision) {
  std::vector<float> values;
  for (int k = 0; k < 19 * 36; ++k) values.push_back(static_cast<float>(std::sin(k * 0.7) * 50));
  const LoadedGrid fromDateLine = OpenGtx(GtxBytes(-90, -180, 10, 10, 19, 36, values));
  const LoadedGrid fromEast = OpenGtx(GtxBytes(-90, 180, 10, 10, 19, 36, values));
  std::mt19937 random(3);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  for (int k = 0; k < 2000; ++k) {
    const double p = lat(random), l = lon(random);
    for (const auto method : {InterpolationMethod::Bilinear, InterpolationMethod::Bicubic}) {
      const auto pf = static_cast<float>(p), lf = static_cast<float>(l);
      ASSERT_EQ(fromDateLine.ValueAt(pf, lf, method).value, fromEast.ValueAt(pf, lf, method).value)
          << p << " " << l;
      ASSERT_EQ(fromDateLine.ValueAtPrecisely(p, l, method).value,
                fromEast.ValueAtPrecisely(p, l, method).value)
          << p << " " << l;
    }
  }
}

// The node at 41 N 360 E has no data.
const std::string HoledGtx = GtxBytes(40, 350, 1, 10, 2, 3, {1, 2, 3, 4, 5, -88.8888f});

TEST_F(OtherFormatsTest, NoDataNodesGiveNoValueAnywhere) {
  grid = OpenGtx(HoledGtx);
  EXPECT_TRUE(std::isnan(At(40.5f, 365)));
  EXPECT_EQ(At(40.5f, 355), 3);
  EXPECT_TRUE(std::isnan(At(41, 370)));
}

TEST_F(OtherFormatsWindowTest, TheKeyboardEntryAndTheResultFileTellNoData) {
  ASSERT_TRUE(SelectGtx(HoledGtx));

  // The keyboard entry.
  const struct {
    BoxRole edit;
    const char* text;
  } typed[] = {
      {BoxRole::LatDegrees, "40"}, {BoxRole::LatMinutes, "30"}, {BoxRole::LonDegrees, "5"}};
  for (const auto& t : typed) {
    form.SetEditText(t.edit, t.text);
    ASSERT_TRUE(Dispatch(BoxChangeHandler(t.edit), *state, form));
  }
  EXPECT_EQ(form.Caption(CaptionRole::KeyboardValue), "no data at point");
  form.SetEditText(BoxRole::LonDegrees, "-5");
  ASSERT_TRUE(Dispatch(BoxChangeHandler(BoxRole::LonDegrees), *state, form));
  EXPECT_EQ(form.Caption(CaptionRole::KeyboardValue), "     3.000");

  // The result file: no line, counted as outside.
  ASSERT_TRUE(SelectPoints("A 40.5 355 0\r\nB 40.5 365 0\r\n"));
  const std::string result = folder.File("result.txt");
  ASSERT_TRUE(OutputTo(result));
  EXPECT_EQ(testing::ReadWholeFile(result),
            "           A   40.50000  355.00000     0.000     3.000\r\n");
  EXPECT_EQ(form.Caption(CaptionRole::RunStatus), "Some points outside grid area");
  ASSERT_TRUE(SelectPoints("B 40.5 365 0\r\n"));
  ASSERT_TRUE(OutputTo(result));
  EXPECT_EQ(form.Caption(CaptionRole::RunStatus), "No points inside grid area");
}

TEST_F(OtherFormatsWindowTest, AFileItsReaderCannotTakeLeavesNoGridLoaded) {
  ASSERT_TRUE(SelectGtx(GlobalGtx));
  EXPECT_FALSE(SelectGtx(GlobalGtx.substr(0, GlobalGtx.size() - 4)));
  EXPECT_EQ(LastError(), "not a valid GTX grid: the values end after 11 of 12 nodes (3 rows of 4)");
  EXPECT_FALSE(state->Grid.Valid);
  EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "not a valid grid file");
  EXPECT_EQ(HeaderLabels(), std::vector<std::string>(6, " ?"));
}

// The text format's limit of 3000 rows and columns is its own: other
// formats load at any size that fits in memory.
TEST_F(OtherFormatsTest, GridsOfAnySizeThatFitsInMemory) {
  grid = OpenGtx(GtxBytes(-80, 0, 0.01, 1, 3001, 2, std::vector<float>(6002, 2.5f)));
  EXPECT_EQ(grid.Rows(), 3001);
  EXPECT_EQ(At(-70.005f, 0.5f), 2.5f);
  grid = OpenGtx(GtxBytes(0, 0, 1, 0.09, 2, 4000, std::vector<float>(8000, 1)));
  EXPECT_EQ(grid.Columns(), 4001);  // the seam column
  EXPECT_EQ(At(0.5f, 359.95f), 1);
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer takes far more
// A grid that does not fit in memory is refused before its values are read,
// the grid loaded before staying loaded.
TEST_F(OtherFormatsWindowTest, AGridTooLargeForMemoryLeavesTheLoadedOneLoaded) {
  ASSERT_TRUE(SelectGtx(GtxBytes(0, 0, 1, 0.09, 2, 4000, std::vector<float>(8000, 1))));
  // 10801 x 21600 values (890 MB) under a limit of 64 MB.
  const std::string loaded = state->Grid.FileName;
  // A sparse file of the full size: its values take no room on the disk.
  const std::string huge = folder.Write(
      "huge.gtx", GtxBytes(-90, -180, 1 / 60.0, 1 / 60.0, 10801, 21600, {}).substr(0, 40));
  ASSERT_EQ(::truncate(huge.c_str(), 40 + std::int64_t{4} * 10801 * 21600), 0);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = std::uint64_t{64} << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
  const bool refused = !SelectGrid(huge);
  ::setrlimit(RLIMIT_AS, &before);
  EXPECT_TRUE(refused);
  EXPECT_EQ(LastError(),
            "the grid's 10801 x 21600 values need 890 MB, more than the 64 MB this process may "
            "use.");
  EXPECT_TRUE(state->Grid.Valid);
  EXPECT_EQ(state->Grid.FileName, loaded);
  EXPECT_EQ(form.Caption(CaptionRole::GridFileName), loaded);
  EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "");
}
#endif

// Bounds at the cell edges: the outer nodes lie a half step within them.
const char* const IsgGrid =
    "begin_of_head\nISG format = 2.0\nlat min = 45\nlat max = 46\nlon min = 10\n"
    "lon max = 12\ndelta lat = 0.5\ndelta lon = 0.5\nnrows = 2\nncols = 4\nnodata = -9999\n"
    "end_of_head\n1 2 3 4\n5 6 7 -9999\n";

TEST_F(OtherFormatsWindowTest, IsgLoadsThroughTheSameCommand) {
  ASSERT_TRUE(SelectGrid(folder.Write("grid.isg", IsgGrid)));
  EXPECT_EQ(state->Grid.Loaded.Format(), GridFormat::Isg);
  EXPECT_EQ(HeaderLabels(), (std::vector<std::string>{"   45.25", "   45.75", "   10.25",
                                                      "   11.75", "   0.500", "   0.500"}));
}

TEST_F(OtherFormatsTest, IsgLooksUpBetweenItsOuterNodes) {
  grid = Open(folder.Write("grid.isg", IsgGrid));
  EXPECT_EQ(grid.Format(), GridFormat::Isg);
  EXPECT_EQ(At(45.5f, 10.5f), 3.5f);
  EXPECT_TRUE(std::isnan(At(45.25f, 11.6f)));
}

TEST_F(OtherFormatsTest, TheTextFormatKeepsItsOwnRules) {
  // A text grid has no wrap: one turn east of a node is outside.
  grid = OpenText(testing::ExampleGrid);
  EXPECT_EQ(grid.Format(), GridFormat::Text);
  EXPECT_EQ(At(50, 10), 7);
  EXPECT_EQ(At(50, 370), OutsideValue);
  // Loaded in place of a GTX grid, likewise.
  grid = OpenGtx(GlobalGtx);
  grid = OpenText(testing::ExampleGrid);
  EXPECT_EQ(At(50, 370), OutsideValue);
  EXPECT_FALSE(grid.WrapsLongitude());
}

}  // namespace
}  // namespace quorvel
