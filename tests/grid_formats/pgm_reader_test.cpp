// The PGM geoid format: 16-bit samples kept as they are, scaled and offset
// as they are looked up, whether read or looked up where the file lies.
#include "grid_formats/pgm_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "grid/grid_summary.h"
#include "support/grid_files.h"
#include "support/grid_fixture.h"

namespace quorvel {
namespace {

using testing::GridFixture;
using testing::PgmBytes;

const std::vector<std::string> Scaling = {"Offset -100", "Scale 0.5"};

// Three rows (90 N, the equator, 90 S) of four columns (0, 90, 180, 270 E).
const std::string SmallPgm = PgmBytes(
    4, 3, {"Description a small test model", "Offset -100", "Scale 0.5", "Vertical_Datum WGS84"},
    {200, 202, 204, 206, 210, 212, 214, 216, 220, 222, 224, 226});

class PgmReaderTest : public GridFixture {
 protected:
  static GridOpenOptions InPlace() {
    GridOpenOptions options;
    options.lookUpInPlace = true;
    return options;
  }
};

TEST_F(PgmReaderTest, SamplesScaledRowsFromTheNorthReadOrLookedUpInPlace) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "read");
    const LoadedGrid grid =
        Open(WriteFile("pgm", SmallPgm), inPlace ? InPlace() : GridOpenOptions{});
    EXPECT_EQ(grid.Format(), GridFormat::Pgm);
    EXPECT_EQ(grid.Nodes().encoding, NodeEncoding::PgmSamples);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Columns(), 5);  // the seam column closes the circle
    // Node (c, r) from the south-west: the last row of the file is the south.
    EXPECT_EQ(grid.Node(1, 1), 10.0f);  // -100 + 0.5 x 220
    EXPECT_EQ(grid.Node(4, 1), 13.0f);
    EXPECT_EQ(grid.Node(2, 2), 6.0f);
    EXPECT_EQ(grid.Node(1, 3), 0.0f);  // the north pole's row
    EXPECT_EQ(grid.Node(5, 3), 0.0f);  // across the seam: column 1 again
    EXPECT_EQ(grid.OuterNodes().south, -90);
    EXPECT_EQ(grid.OuterNodes().north, 90);
    EXPECT_EQ(grid.OuterNodes().latStep, 90);
    EXPECT_EQ(grid.OuterNodes().lonStep, 90);
    // Between the equator's 0 E and 90 E nodes, and across the seam.
    EXPECT_EQ(testing::At(grid, 0, 45), 5.5f);
    EXPECT_EQ(testing::At(grid, 0, -45), 6.5f);
    const GridSummary summary = SummarizeGrid(grid);
    EXPECT_EQ(summary.format, "PGM");
    ASSERT_EQ(summary.details.size(), 3u);
    EXPECT_EQ(summary.details[0].second, "a small test model");
    EXPECT_EQ(summary.details[1].second, "WGS84");
    EXPECT_EQ(summary.details[2].second, "-100 + 0.5 x sample");
  }
}

TEST_F(PgmReaderTest, RefusalsSayWhatIsWrong) {
  const std::vector<std::uint16_t> six(6, 1);
  const struct {
    const char* about;
    std::string bytes;
    const char* words;
  } cases[] = {
      {"8-bit samples", "P5\n# Offset 0\n# Scale 1\n3 2\n255\n123456",
       "its maxval is 255; a geoid PGM has 16-bit samples, maxval 65535"},
      {"no offset", PgmBytes(3, 2, {"Scale 0.5"}, six), "the header has no \"# Offset\" comment"},
      {"no scale", PgmBytes(3, 2, {"Offset 1"}, six), "the header has no \"# Scale\" comment"},
      {"a scale that is no number", PgmBytes(3, 2, {"Offset 1", "Scale half"}, six),
       "its \"# Scale\" is \"half\", not a number"},
      {"a scale of 0", PgmBytes(3, 2, {"Offset 1", "Scale 0"}, six),
       "its \"# Scale\" is not above 0"},
      {"one row", PgmBytes(3, 1, Scaling, {1, 2, 3}),
       "the grid needs at least 2 rows and 2 columns, and has 1 and 3"},
      {"short", PgmBytes(3, 2, Scaling, {1, 2, 3, 4, 5}),
       "the samples end after 5 of 6 nodes (2 rows of 3)"},
      {"bytes after", PgmBytes(3, 2, Scaling, six) + "xy",
       "the file has 2 bytes after its 6 samples"},
      {"a header cut short", "P5\n# Offset 0\n# Scale 1\n3 2",
       "its width, height and maxval are not three whole numbers"},
      {"a width that is a word", "P5\n# Offset 0\n# Scale 1\nthree 2\n65535\n",
       "its width, height and maxval are not three whole numbers"},
      {"a width past any grid", "P5\n# Offset 0\n# Scale 1\n99999999999 2\n65535\n",
       "the grid needs at least 2 rows and 2 columns, and has 2 and 99999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    for (const bool inPlace : {false, true}) {
      try {
        Open(WriteFile("pgm", c.bytes), inPlace ? InPlace() : GridOpenOptions{});
        ADD_FAILURE() << "opened";
      } catch (const GridOpenError& error) {
        EXPECT_EQ(error.Kind(), GridOpenFailure::Invalid);
        EXPECT_EQ(std::string(error.what()), std::string("not a valid PGM grid: ") + c.words);
      }
    }
  }
}

// EGM96 written as a PGM of 16-bit samples (offset -108 m, scale 0.003 m):
// its nodes come back within half a scale step of the GTX's, and bilinear
// lookups agree with GeographicLib's GeoidEval on the same file within the
// rounding of GeoidEval's output (0.1 mm) and of a 32-bit float (every node
// and value here is one).
class Egm96AsPgm : public PgmReaderTest {
 protected:
  static constexpr const char* Egm96 = "/usr/share/proj/egm96_15.gtx";
  static constexpr double Offset = -108, Scale = 0.003;

  void SetUp() override {
    PgmReaderTest::SetUp();
    if (!std::ifstream(Egm96)) GTEST_SKIP() << Egm96 << " is not installed";
    gtx = Open(Egm96);
    // The PGM's rows run from 90 N, its columns from 0 E: EGM96's from
    // -180 E, so its columns are turned half round.
    const std::int32_t rows = gtx.Rows(), columns = gtx.FileColumns();
    std::vector<std::uint16_t> samples;
    for (std::int32_t r = rows; r >= 1; --r) {
      for (std::int32_t c = 0; c < columns; ++c) {
        const float v = gtx.Node((c + columns / 2) % columns + 1, r);
        samples.push_back(static_cast<std::uint16_t>(std::lround((v - Offset) / Scale)));
      }
    }
    pgmPath = folder.Write("egm96-15.pgm", PgmBytes(columns, rows,
                                                    {"Description WGS84 EGM96, 15-minute grid",
                                                     "Offset -108", "Scale 0.003"},
                                                    samples));
  }

  LoadedGrid gtx;
  std::string pgmPath;
};

TEST_F(Egm96AsPgm, NodesWithinHalfAScaleStepOfTheGtx) {
  const LoadedGrid pgm = Open(pgmPath);
  ASSERT_EQ(pgm.Rows(), gtx.Rows());
  ASSERT_EQ(pgm.FileColumns(), gtx.FileColumns());
  double largest = 0;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  for (int k = 0; k < 20000; ++k) {
    const auto p = static_cast<float>(lat(random)), l = static_cast<float>(lon(random));
    largest = std::max(
        largest, std::fabs(static_cast<double>(testing::At(pgm, p, l)) - testing::At(gtx, p, l)));
  }
  EXPECT_LE(largest, Scale / 2 + 1e-5);
}

TEST_F(Egm96AsPgm, BilinearLookupsAgreeWithGeoidEval) {
  std::FILE* probe = ::popen("GeoidEval --version 2>/dev/null", "r");
  const bool present = probe != nullptr && std::fgetc(probe) != EOF;
  if (probe != nullptr) ::pclose(probe);
  if (!present) GTEST_SKIP() << "GeoidEval (geographiclib-tools) is not installed";

  std::mt19937 random(11);
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180);
  std::vector<std::pair<double, double>> points;
  std::ostringstream input;
  input.precision(17);
  for (int k = 0; k < 2000; ++k) {
    points.emplace_back(lat(random), lon(random));
    input << points.back().first << " " << points.back().second << "\n";
  }
  const std::string in = folder.Write("points.txt", input.str());
  const std::string out = folder.File("heights.txt");
  const std::string command =
      "GeoidEval -l -d " + folder.Path() + " -n egm96-15 < " + in + " > " + out + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream heights(out);
  const LoadedGrid pgm = Open(pgmPath);
  double largest = 0;
  for (const auto& [p, l] : points) {
    double theirs = 0;
    ASSERT_TRUE(heights >> theirs);
    const GridValue ours = pgm.ValueAtPrecisely(p, l);
    ASSERT_TRUE(ours.HasValue());
    largest = std::max(largest, std::fabs(static_cast<double>(ours.value) - theirs));
  }
  // Half GeoidEval's last decimal, and half the spacing of 32-bit floats
  // between 64 and 128 m.
  EXPECT_LE(largest, 0.00005 + 4e-6);
}

}  // namespace
}  // namespace quorvel
