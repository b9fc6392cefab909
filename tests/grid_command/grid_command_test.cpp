/*
 * Runs the grid command from arguments to written files, on small grids made in temporary folders,
 * on the example grid and, where it is installed, on proj-data's EGM96. RunGrid calls the command
 * inside this process and captures its exit status and texts; the tests of info's output and of
 * --band start the built programs through the shell instead. Converted files are opened again with
 * OpenGrid and compared with their input, or with numbers worked out from the nodes' positions.
 * The statuses expected are 0 for done, 1 for a run that failed and 2 for a wrong call.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grid/open_grid.h"
#include "grid_command/grid_command_run.h"
#include "support/grid_files.h"
#include "support/second_copy.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

const std::string Egm96 = "/usr/share/proj/egm96_15.gtx";
const std::string ExampleGrid = std::string(QUORVEL_SOURCE_DIR) + "/examples/grid.txt";

// Opening the file is the test, so one that exists but cannot be read counts as absent too. Tests
// that need the file skip without it; the info test just leaves it out of its list.
bool HaveEgm96() { return std::ifstream(Egm96).good(); }

// The two streams are kept apart so that a test can demand an exact error text and an empty
// standard output from the same run.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Works without a shell or a program name: {"info", "g.gtx"} is a whole call, and no argument
// needs quoting.
Outcome RunGrid(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunGridCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// Converts and expects it done.
void Convert(const std::string& in, const std::string& out, std::vector<std::string> more = {}) {
  // Options follow the two file names, as in convert IN OUT --region 41 49 11 19.
  std::vector<std::string> args = {"convert", in, out};
  args.insert(args.end(), more.begin(), more.end());
  const Outcome run = RunGrid(args);
  // A failed ASSERT returns from Convert only. The failure is recorded, but the calling test goes
  // on with its next line.
  ASSERT_EQ(run.status, 0) << run.err;
  // A text grid's uneven spacing is warned of, nothing else.
  ASSERT_TRUE(run.err.empty() || run.err.starts_with("warning: ")) << run.err;
}

// Every node of two grids, bit for bit, and their placement.
void ExpectSameGrid(const LoadedGrid& a, const LoadedGrid& b) {
  // The sizes must agree before the loop below, which takes its bounds from a and reads b at the
  // same places.
  ASSERT_EQ(a.Rows(), b.Rows());
  ASSERT_EQ(a.FileColumns(), b.FileColumns());
  EXPECT_DOUBLE_EQ(a.OuterNodes().south, b.OuterNodes().south);
  EXPECT_DOUBLE_EQ(a.OuterNodes().west, b.OuterNodes().west);
  EXPECT_DOUBLE_EQ(a.OuterNodes().north, b.OuterNodes().north);
  EXPECT_DOUBLE_EQ(a.OuterNodes().east, b.OuterNodes().east);
  // Differing nodes are counted, so a bad conversion gives one failure with their number, not a
  // failure for each node.
  std::int64_t differing = 0;
  for (std::int32_t r = 1; r <= a.Rows(); ++r) {
    for (std::int32_t c = 1; c <= a.FileColumns(); ++c) {
      // Comparing bits instead of values tells -0.0 from 0.0 and lets a NaN equal itself. Node
      // takes the column first, then the row, both counted from 1.
      differing +=
          std::bit_cast<std::uint32_t>(a.Node(c, r)) != std::bit_cast<std::uint32_t>(b.Node(c, r));
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(GridCommandTest, InfoPrintsWhatTheBatchCommandsInfoPrints) {
  const testing::TempFolder folder;
  // missing.gtx is never written, so the two programs are compared on a failure as well.
  std::vector<std::string> grids = {ExampleGrid, folder.File("missing.gtx")};
  if (HaveEgm96()) grids.push_back(Egm96);
  for (const std::string& grid : grids) {
    SCOPED_TRACE(grid);
    const std::string ours = folder.File("ours"), batch = folder.File("batch");
    const int ourStatus = std::system(
        (std::string(QUORVEL_GRID_PROGRAM) + " info '" + grid + "' >" + ours + " 2>&1").c_str());
    const int batchStatus = std::system(
        (std::string(QUORVEL_BATCH_PROGRAM) + " --info '" + grid + "' >" + batch + " 2>&1")
            .c_str());
    // These are raw wait statuses, not exit codes. That is enough here, where they are only
    // compared with each other.
    EXPECT_EQ(ourStatus, batchStatus);
    EXPECT_EQ(testing::ReadWholeFile(ours), testing::ReadWholeFile(batch));
  }
}

TEST(GridCommandTest, TextGridsGoToGtxAndBackToTextBitForBit) {
  const testing::TempFolder folder;
  // A spacing of 0.3 does not divide the span of 2 degrees: the eight rows of
  // nodes lie 2/7 degrees apart, and the GTX file places them there.
  std::string uneven = "45 47 13 16 0.3 0.3\n";
  // The span of 3 degrees makes ten steps of 0.3, so there are 11 columns to the 8 rows. 37 and
  // 101 share no factor, so k * 37 % 101 differs for each of the 88 nodes and a misplaced one
  // shows. For k = 3 it is 111 % 101 = 10, and the text gets 40 + 10 / 7 as 41.428571.
  for (int k = 0; k < 8 * 11; ++k) uneven += std::to_string(40 + (k * 37 % 101) / 7.0) + " ";
  for (const std::string& grid : {ExampleGrid, folder.Write("uneven.txt", uneven)}) {
    SCOPED_TRACE(grid);
    Convert(grid, folder.File("grid.gtx"));
    ExpectSameGrid(OpenGrid(grid), OpenGrid(folder.File("grid.gtx")));
    Convert(folder.File("grid.gtx"), folder.File("back.txt"));
    ExpectSameGrid(OpenGrid(grid), OpenGrid(folder.File("back.txt")));
    // Written once more, the text is the same bytes.
    Convert(folder.File("back.txt"), folder.File("again.txt"));
    // Bytes are compared only between two files that convert wrote, since the first input may lay
    // out its numbers differently.
    EXPECT_EQ(testing::ReadWholeFile(folder.File("again.txt")),
              testing::ReadWholeFile(folder.File("back.txt")));
  }
}

TEST(GridCommandTest, Egm96GoesThroughGeoTiffAndIsgBackToTheSameGtxBytes) {
  if (!HaveEgm96()) GTEST_SKIP() << "needs proj-data's " << Egm96;
  const testing::TempFolder folder;
  const std::string original = testing::ReadWholeFile(Egm96);
  for (const char* between : {"egm96.tif", "egm96.isg"}) {
    SCOPED_TRACE(between);
    Convert(Egm96, folder.File(between));
    // The second round finds back.gtx from the first, so convert also has to replace an existing
    // output here.
    Convert(folder.File(between), folder.File("back.gtx"));
    // The comparison sits inside EXPECT_TRUE so that a mismatch does not print two whole binary
    // files.
    EXPECT_TRUE(testing::ReadWholeFile(folder.File("back.gtx")) == original);
  }
}

TEST(GridCommandTest, AllOfEgm96ThatTextHoldsComesBackFromTextBitForBit) {
  if (!HaveEgm96()) GTEST_SKIP() << "needs proj-data's " << Egm96;
  const testing::TempFolder folder;
  // The text format's latitudes lie strictly between the poles, its
  // longitudes east of -180.
  // With the node beyond each edge, that is the region -89.5 to 89.5 N,
  // -179.5 to 179.5 E.
  const std::vector<std::string> cut = {"--region", "-89.5", "89.5", "-179.5", "179.5"};
  Convert(Egm96, folder.File("cut.gtx"), cut);
  Convert(Egm96, folder.File("cut.txt"), cut);
  Convert(folder.File("cut.txt"), folder.File("back.gtx"));
  // The reference is cut.gtx and not the whole of EGM96, because cutting renumbers the nodes: node
  // (1, 1) of the cut lies at -89.75 N, -179.75 E.
  ExpectSameGrid(OpenGrid(folder.File("cut.gtx")), OpenGrid(folder.File("back.gtx")));
  // At 0.25 degrees the rows run from -89.75 to 89.75, which is 179.5 / 0.25 + 1 = 719, and the
  // columns from -179.75 to 179.75, which is 359.5 / 0.25 + 1 = 1439.
  EXPECT_EQ(OpenGrid(folder.File("cut.txt")).Rows(), 719);
  EXPECT_EQ(OpenGrid(folder.File("cut.txt")).FileColumns(), 1439);
}

// A global grid of 5-degree nodes from the western edge, the columns of a
// turn (the last one repeating the first when columns is 73), whose value
// tells its row and its column within the turn.
std::string NumberedGlobalGrid(const testing::TempFolder& folder, const std::string& name,
                               double west, std::int32_t columns) {
  std::vector<float> values;
  for (int r = 0; r < 37; ++r) {
    // Row 25, column 37 holds 25037. The largest value, 36071, is far below 2^24, so a float holds
    // each one exactly and tests can compare with plain equality. With 73 columns, c = 72 gives 72
    // % 72 = 0, the first column's value.
    for (int c = 0; c < columns; ++c) values.push_back(static_cast<float>(1000 * r + c % 72));
  }
  return folder.Write(name, testing::GtxBytes(-90, west, 5, 5, 37, columns, values));
}

// Each expected block is the smallest one of whole nodes around the region, widened for bicubic
// lookups. For 41 to 49 N, 11 to 19 E those nodes are 40 to 50 and 10 to 20; one more on each side
// gives 35 to 55 and 5 to 25. That is five rows from row (35 + 90) / 5 = 25 and five columns from
// column (5 + 180) / 5 = 37.
TEST(GridCommandTest, ARegionTakesTheNodesAroundItAndOneMoreAcrossTheSeamToo) {
  const testing::TempFolder folder;
  const std::string global = NumberedGlobalGrid(folder, "global.gtx", -180, 72);
  // The last column repeats the first: -180 to 180 and 0 to 360 with both ends.
  const std::string seamed = NumberedGlobalGrid(folder, "seamed.gtx", -180, 73);
  const std::string fromZero = NumberedGlobalGrid(folder, "from0.gtx", 0, 73);
  const struct {
    const char* what;
    // Refers to one of the path strings above, which outlive the table.
    const std::string& grid;
    std::vector<std::string> region;
    double south, west;
    // firstRow and firstColumn are the block's place in the whole grid, counted from 0, unlike
    // Node's arguments.
    std::int32_t rows, columns, firstRow, firstColumn;
  } cases[] = {
      {"a block inside", global, {"41", "49", "11", "19"}, 35, 5, 5, 5, 25, 37},
      {"across the seam", global, {"-3", "3", "172", "-172"}, -10, 165, 5, 7, 16, 69},
      {"at the grid's southern edge", global, {"-90", "-81", "11", "19"}, -90, 0, 4, 7, 0, 36},
      {"-180 to 180 with both ends, across 180",
       seamed,
       {"-3", "3", "150", "-120"},
       -10,
       145,
       5,
       21,
       16,
       65},
      {"0 to 360 with both ends, across 180",
       fromZero,
       {"-3", "3", "150", "-120"},
       -10,
       145,
       5,
       21,
       16,
       29},
      {"0 to 360 with both ends, across 0",
       fromZero,
       {"-3", "3", "-10", "10"},
       -10,
       345,
       5,
       7,
       16,
       69},
  };
  // In the southern edge case no row lies below -90, so the rows -90 to -80 gain only -75, making
  // four. The columns widen by two on each side instead of one: 10 to 20 becomes 0 to 30, seven
  // columns from (0 + 180) / 5 = 36.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> more = {"--region"};
    more.insert(more.end(), c.region.begin(), c.region.end());
    Convert(c.grid, folder.File("cut.tif"), more);
    const LoadedGrid cut = OpenGrid(folder.File("cut.tif"));
    ASSERT_EQ(cut.Rows(), c.rows);
    ASSERT_EQ(cut.FileColumns(), c.columns);
    EXPECT_DOUBLE_EQ(cut.OuterNodes().south, c.south);
    EXPECT_DOUBLE_EQ(cut.OuterNodes().west, c.west);
    for (std::int32_t r = 0; r < c.rows; ++r) {
      for (std::int32_t k = 0; k < c.columns; ++k) {
        // The remainder carries the column over the seam. In the second case firstColumn is 69, so
        // k = 3 is 72 % 72 = 0, the node at 180 and -180 alike. For the grids of 73 columns it
        // also demands that the meridian stored twice appears once in the block.
        EXPECT_EQ(cut.Node(k + 1, r + 1), 1000 * (c.firstRow + r) + (c.firstColumn + k) % 72);
      }
    }
  }
}

// Bicubic interpolation takes the 4 by 4 nodes around a point, so near the region's edges it needs
// nodes outside the region. If the cut lacked them, they would be made up and the values there
// would differ from the whole grid's.
TEST(GridCommandTest, BicubicLookupsInACutRegionGiveTheWholeGridsValues) {
  const testing::TempFolder folder;
  // Rough values, so that the nodes made up beyond an edge are far from
  // the grid's own: a global grid at 5 degrees and a regional one at 1.
  // (At a pole the whole grid reads the rows beyond it from the other side
  // of the globe, which a cut short of the full circle does not hold.)
  auto rough = [](int r, int c) { return static_cast<float>(std::sin(r * 1.7 + c * 2.3) * 30); };
  std::vector<float> values;
  for (int r = 0; r < 37; ++r) {
    for (int c = 0; c < 72; ++c) values.push_back(rough(r, c));
  }
  const std::string global =
      folder.Write("global.gtx", testing::GtxBytes(-90, -180, 5, 5, 37, 72, values));
  values.clear();
  for (int r = 0; r < 21; ++r) {
    for (int c = 0; c < 31; ++c) values.push_back(rough(r, c));
  }
  const std::string regional =
      folder.Write("regional.gtx", testing::GtxBytes(40, 0, 1, 1, 21, 31, values));
  const struct {
    const char* what;
    const std::string& grid;
    // East is 188 and not -172 in the case across the seam, so that the sampled longitudes rise
    // evenly from 172 instead of running back through 0.
    double south, north, west, east;
  } cases[] = {
      {"inside, edges between nodes", global, 41, 49, 11, 19},
      {"inside, edges on nodes", global, 40, 50, 10, 20},
      {"across the seam", global, -3, 3, 172, 188},
      {"at a regional grid's corner", regional, 40, 45.5, 0, 5.5},
      {"inside a regional grid", regional, 44.2, 51.7, 3.3, 12.9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Convert(c.grid, folder.File("cut.gtx"),
            {"--region", std::to_string(c.south), std::to_string(c.north), std::to_string(c.west),
             std::to_string(c.east)});
    const LoadedGrid whole = OpenGrid(c.grid);
    const LoadedGrid cut = OpenGrid(folder.File("cut.gtx"));
    double farthest = 0;
    // The 21 by 21 sample points include the region's own edges, at 0 and 20, where a missing
    // margin node would show first.
    for (int i = 0; i <= 20; ++i) {
      for (int j = 0; j <= 20; ++j) {
        const double lat = c.south + (c.north - c.south) * i / 20;
        const double lon = c.west + (c.east - c.west) * j / 20;
        const GridValue a = whole.ValueAtPrecisely(lat, lon, InterpolationMethod::Bicubic);
        const GridValue b = cut.ValueAtPrecisely(lat, lon, InterpolationMethod::Bicubic);
        // Both lookups must give a value before the two are subtracted; a result of another kind
        // would make the difference meaningless.
        ASSERT_EQ(a.kind, GridValue::Kind::Value) << lat << " " << lon;
        ASSERT_EQ(b.kind, GridValue::Kind::Value) << lat << " " << lon;
        farthest = std::max(farthest, std::fabs(static_cast<double>(a.value) - b.value));
      }
    }
    // Only the point's place among the nodes, from other bounds, may round
    // otherwise.
    EXPECT_LE(farthest, 1e-4);
  }
}

TEST(GridCommandTest, RefusesWhatItCannotDoAndLeavesTheOutputAsItWas) {
  const testing::TempFolder folder;
  // Values run eastward from the south-western node, then row by row to the north. The third,
  // GTX's mark for no data, is therefore at row 2, column 1, as the first message says.
  const std::string withNoData =
      folder.Write("nodata.gtx", testing::GtxBytes(45, 10, 1, 1, 2, 2, {1, 2, -88.8888f, 4}));
  const std::string output = folder.Write("out.txt", "kept");
  const std::string grid = folder.File("grid.txt");
  // The last case spells the grid's own path with /./ in it, so comparing the two names as text
  // would not show that they are one file. Without the refusal, convert would write over its
  // input.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"convert", withNoData, output},
       "error: output file " + output +
           ": the text format holds no nodes without data, and the node at row 2 from the "
           "south, column 1 from the west has none; choose GTX, ISG or GeoTIFF\n"},
      {{"convert", withNoData, output, "--region", "0", "10", "10", "11"},
       "error: grid file " + withNoData +
           ": the region 0 to 10 N, 10 to 11 E lies outside the grid's nodes (45 to 46 N, 10 to "
           "11 E)\n"},
      {{"convert", folder.File("missing.gtx"), output},
       "error: grid file " + folder.File("missing.gtx") +
           ": File not found (No such file or directory)\n"},
      {{"convert", withNoData, folder.Path() + "/./nodata.gtx"},
       "error: output file " + folder.Path() + "/./nodata.gtx is the grid file " + withNoData +
           "; choose another name\n"},
  };
  // Listed after the last input is written, so a difference later on can only come from a run.
  const std::vector<std::string> names = folder.Names();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Outcome run = RunGrid(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testing::ReadWholeFile(output), "kept");
    EXPECT_EQ(folder.Names(), names);  // no temporary left behind
  }
  // The grid that was named as its own output still opens with both its rows.
  EXPECT_EQ(OpenGrid(withNoData).Rows(), 2);
}

// A file that another run writes (here a second copy) is told as in use,
// with this command's name, and the output stays as it was.
TEST(GridCommandTest, AFileAnotherRunWritesIsInUse) {
  const testing::TempFolder folder;
  const std::string grid =
      folder.Write("grid.gtx", testing::GtxBytes(45, 10, 1, 1, 2, 2, {1, 2, 3, 4}));
  const std::string output = folder.Write("out.txt", "kept");
  // Either end of the conversion can be the busy one: a grid that is only to be read is refused as
  // well as an output.
  const struct {
    std::string held, says;
  } cases[] = {{output, "output file " + output}, {grid, "grid file " + grid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // The copy lives until the end of the loop's body, so it spans the run below. The check that
    // it holds the file comes first, because otherwise the conversion could go through and replace
    // the output.
    const testing::SecondCopy copy(c.held);
    ASSERT_TRUE(copy.Holds());
    const Outcome run = RunGrid({"convert", grid, output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "error: " + c.says + " is in use by another program (another quorvel-grid run?)\n");
    EXPECT_EQ(testing::ReadWholeFile(output), "kept");
  }
}

// The test creates none of the files named here. Status 2 with a message about the arguments, not
// 1 for a missing file, shows that the call is judged before a grid is opened.
TEST(GridCommandTest, AWrongCallIsToldWithTheUsage) {
  const struct {
    std::vector<std::string> args;
    // Empty for the call without arguments, where no particular error line is demanded, only the
    // usage.
    const char* words;
  } cases[] = {
      {{}, ""},
      {{"show", "g.gtx"}, "unknown command show: info or convert"},
      {{"info"}, "info takes one grid file"},
      {{"convert", "g.gtx"}, "convert takes a grid file and an output file"},
      {{"convert", "g.gtx", "out.nc"},
       "the output file out.nc names no format by its extension (text .txt, gtx .gtx, isg "
       ".isg, geotiff .tif .tiff, pgm .pgm); give --format"},
      {{"convert", "g.gtx", "out", "--format", "netcdf"},
       "--format netcdf: text, gtx, isg, geotiff or pgm"},
      {{"convert", "g.gtx", "o.gtx", "--region", "1", "2", "3"},
       "--region takes four numbers: SOUTH NORTH WEST EAST"},
      {{"convert", "g.gtx", "o.gtx", "--region", "2", "1", "3", "4"},
       "--region: its southern edge is not south of its northern edge"},
      {{"convert", "g.gtx", "o.gtx", "--region", "1", "2", "3", "east"},
       "--region: its eastern edge \"east\" is not a number of degrees from -360 to 360"},
      {{"convert", "g.gtx", "-"}, "the output is written to a file, not to standard output"},
      {{"convert", "g.gtx", "o.gtx", "--fast"}, "unknown option --fast"},
      {{"info", "g.nc", "--band", "0"}, "--band takes a band's number from 1, not \"0\""},
      {{"info", "g.nc", "--band"}, "--band takes a band's number from 1, not \"\""},
      {{"convert", "g.nc", "o.gtx", "--band", "2", "--band", "3"}, "--band is given twice"},
      {{"info", "g.nc", "--region", "1", "2", "3", "4"}, "unknown option --region"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    const Outcome run = RunGrid(c.args);
    EXPECT_EQ(run.status, 2);
    const std::string told = *c.words == '\0' ? "" : "error: " + std::string(c.words) + "\n";
    // Cutting err to the length of told demands that the error line comes first. With told empty,
    // two empty strings are compared and only the next check counts.
    EXPECT_EQ(run.err.substr(0, told.size()), told);
    EXPECT_NE(run.err.find("usage: quorvel-grid info GRID_FILE"), std::string::npos);
  }
  EXPECT_EQ(RunGrid({"--help"}).status, 0);
  // Searching backwards from position 0 can match only at the very start, so the result is 0
  // exactly when the text begins with the program's name.
  EXPECT_EQ(RunGrid({"--version"}).out.rfind("quorvel-grid ", 0), 0u);
}

// A netCDF variable of three steps in time: every command refuses it
// without --band, naming its steps, and reads the step chosen with it.
TEST(GridCommandTest, EveryCommandReadsTheBandChosen) {
  const testing::TempFolder folder;
  // Latitudes, longitudes, then times: three steps of 3 * 4 = 12 nodes. The node at 40 N, 10 E is
  // expected to read 12 in band 2 and 24 in band 3, so the two cannot be mistaken for each other.
  const std::string steps =
      folder.Write("steps.nc", testing::NetCdfBytes({40, 41, 42}, {10, 11, 12, 13}, {0, 6, 12}));
  const std::string refused =
      "the netCDF raster's variable z has 3 bands (time=0, time=6, time=12); choose one, 1 to 3, "
      "with --band N";
  // Both files hold the same point, but an xyz line gives the longitude first and a P line the
  // latitude.
  const std::string points = folder.Write("points.xyz", "10 40\n");
  const std::string pointFile = folder.Write("points.txt", "P 40 10 0\n");
  const std::string batch = std::string(QUORVEL_BATCH_PROGRAM);
  const auto run = [&](const std::string& command) {
    const std::string output = folder.File("run.txt");
    // The shell applies the redirection to the last command only, so in the case with && it is
    // cat's text that is captured. If the batch program fails there, cat does not run and the
    // batch program's status comes back.
    const int status = std::system((command + " >" + output + " 2>&1").c_str());
    // std::system returns a wait status; WEXITSTATUS takes out the exit code that the table lists.
    return std::make_pair(WEXITSTATUS(status), testing::ReadWholeFile(output));
  };
  const struct {
    const char* what;
    std::string command;
    int status;
    std::string says;
  } cases[] = {
      {"quorvel-grid info", std::string(QUORVEL_GRID_PROGRAM) + " info " + steps, 1, refused},
      {"quorvel-grid info --band 2",
       std::string(QUORVEL_GRID_PROGRAM) + " info " + steps + " --band 2", 0,
       "bands       3 (time=0, time=6, time=12); band 2 (time=6) read\n"},
      {"quorvel-batch --info --band 3", batch + " --info --band 3 " + steps, 0,
       "band 3 (time=12) read"},
      {"quorvel-batch --in xyz", batch + " --in xyz " + steps + " " + points, 1, refused},
      {"quorvel-batch --in xyz --band 2", batch + " --in xyz --band 2 " + steps + " " + points, 0,
       "10 40 12.0000\n"},
      {"quorvel-batch, three files, --band 3",
       batch + " --band 3 " + steps + " " + pointFile + " " + folder.File("result.txt") +
           " && cat " + folder.File("result.txt"),
       0, "24.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [status, said] = run(c.command);
    EXPECT_EQ(status, c.status) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  // convert writes the band chosen.
  Convert(steps, folder.File("step3.gtx"), {"--band", "3"});
  EXPECT_EQ(OpenGrid(folder.File("step3.gtx")).Node(1, 1), 24);
}

}  // namespace
}  // namespace quorvel
