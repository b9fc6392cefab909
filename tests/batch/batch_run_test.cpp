/*
 * These tests drive the batch run through RunBatch with real files in a temporary folder, and
 * check the exit status, the two text streams and the bytes of the files. A shared fixture writes
 * a small grid and point file before each test, and its Run helper builds the call and keeps both
 * streams for the checks that follow. Many tests walk a table of cases, and several repeat a case
 * with --stream, so that the table road and the streaming road are held to the same behaviour. One
 * test starts the built program as a separate process to cover what an in-process call cannot:
 * standard output and the exit code.
 */
#include "batch/batch_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "batch/batch_arguments.h"
#include "grid_formats/grid_format_table.h"
#include "support/grid_files.h"
#include "support/program_fixture.h"
#include "support/second_copy.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

constexpr const char* Grid = testing::NodeGrid;
constexpr const char* Points = testing::ExamplePoints;
// The exact bytes a run of Points against Grid must write, whether to a file or to standard
// output.
constexpr const char* Lines = testing::ExampleLines;

// gtest builds a new fixture for each test, so files one test overwrites or adds do not reach the
// next.
class BatchTest : public ::testing::Test {
 protected:
  // gtest calls SetUp after the fixture is constructed, so this clear comes after the writes in
  // the member initialisers below and right before the test body.
  void SetUp() override { ClearPendingIoCode(); }

  // The arguments are those after the program name. out and err are overwritten by each call, so a
  // test must check them before it calls Run again.
  int Run(std::vector<std::string> args) {
    std::ostringstream outStream, errStream;
    // A new state for each call keeps a grid or points loaded by one run from being found by the
    // next run of the same test.
    std::unique_ptr<ProgramState> state(new ProgramState());
    const int status = RunBatch(*state, args, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
  }

  // Must stay the first member: the initialisers below call it, and members are initialised in the
  // order they are declared.
  TempFolder folder;
  std::string grid = folder.Write("grid.txt", Grid);
  std::string points = folder.Write("points.txt", Points);
  // Only a path. The file does not exist until a run writes it, which lets tests check that a
  // failed run left none behind.
  std::string result = folder.File("result.txt");
  std::string out, err;
};

TEST_F(BatchTest, AGoodRunWritesTheResultFile) {
  EXPECT_EQ(Run({grid, points, result}), BatchWritten);
  EXPECT_EQ(ReadWholeFile(result), Lines);
  // Points outside the grid do not make the run fail; the remark goes to the output stream and the
  // status stays BatchWritten.
  EXPECT_EQ(out, "run: Some points outside grid area\n");
  EXPECT_EQ(err, "");
}

TEST_F(BatchTest, AFailingCommandStopsTheRun) {
  // Six header numbers, all 0. The northern edge is not above the southern one, and that is the
  // complaint expected below.
  const std::string badGrid = folder.Write("bad.grd", "0 0 0 0 0 0\r\n");
  const std::string missing = folder.File("none.grd");
  // The folder "none" is never made, so the result file cannot be created there.
  const std::string noFolder = folder.File("none/result.txt");
  // A point file that fails, and what the error says after its name.
  const auto badPoints = [&](const char* name, const std::string& bytes) {
    // Runs while the table below is built, so every file exists before the first case. Each case
    // has its own file name, as a shared one would leave only the last bytes for all of them.
    return folder.Write(name, bytes);
  };
  // err is either the whole error, when it begins with "error: ", or only the part after "not a
  // valid point file". out is the status line, empty where the run fails without one.
  const struct {
    const char* what;
    std::string grid, points, result;
    std::string out;
    std::string err;
  } cases[] = {
      {"bad grid", badGrid, points, result, "grid: not a valid grid file\n",
       "error: grid file " + badGrid +
           ": not a valid grid file: its northern edge 0 is not north of its southern edge 0\n"},
      // A file that cannot be read is no grid that is not valid: no status.
      {"missing grid", missing, points, result, "",
       "error: grid file " + missing + ": File not found (No such file or directory)\n"},
      {"grid is a folder", folder.Path(), points, result, "",
       "error: grid file " + folder.Path() + " is a folder, not a file\n"},
      {"trailing empty line", grid, badPoints("p1.txt", Points + std::string("\r\n")), result,
       "points: not a valid point file\n", "line 4: empty line after the last point"},
      {"empty point file", grid, badPoints("p2.txt", ""), result,
       "points: not a valid point file\n", ": the file holds no point"},
      {"name too long", grid, badPoints("p3.txt", std::string(256, 'N') + " 1 2 3\r\n"), result,
       "points: not a valid point file\n", "line 1: name longer than 254 characters"},
      {"name at the end", grid, badPoints("p4.txt", "P 1 2 3\r\nLAST"), result,
       "points: not a valid point file\n",
       "line 2: the file ends in the name, with no space and numbers after it"},
      {"bad number", grid, badPoints("p5.txt", "A 1 2 3\r\nB 1 x 3\r\n"), result,
       "points: not a valid point file\n",
       "error: point file " + folder.File("p5.txt") + ", line 2: Invalid numeric input\n"},
      {"no result folder", grid, points, noFolder, "",
       "error: result file " + noFolder + ": Invalid filename (No such file or directory)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run({c.grid, c.points, c.result}), BatchFailed);
    EXPECT_EQ(out, c.out);
    if (c.err.rfind("error: ", 0) == 0) {
      EXPECT_EQ(err, c.err);
    } else {  // a point file's problem: the file's name, then what was wrong
      EXPECT_EQ(err, "error: point file " + c.points + ": not a valid point file" +
                         (c.err[0] == ':' ? c.err : ": " + c.err) + "\n");
    }
    // Checks the usual result path in every case, so a run that fails on its grid or points must
    // not have created the result first.
    EXPECT_EQ(::access(result.c_str(), F_OK), -1);
  }
}

// A CSV or xyz file given as a point file is read by the point file's own
// rules, on both roads, but its error, or a warning where those rules took
// it, names the options that read it as what it is. A point file whose names
// are numbers, or whose numbers are apart by tabs, is no such file.
TEST_F(BatchTest, ACsvOrXyzFileGivenAsPointsNamesItsRoad) {
  const std::string endOfName = "the file ends in the name, with no space and numbers after it";
  const std::string csvHint = "; its first line is a CSV header: quorvel-batch --in csv reads it";
  const struct {
    const char* what;
    std::string bytes;
    int status;
    std::string err;   // on the table road, @ for the file
    std::string told;  // what both roads end their error or warning with
  } cases[] = {
      {"a receiver's CSV", "Name,Latitude,Longitude,Ellipsoidal height (m)\r\nA,45.5,15.25,100\r\n",
       BatchFailed, "error: point file @, line 1: Invalid numeric input" + csvHint, csvHint},
      {"a CSV header with no space", "lat,lon,h\r\n45.5,15.25,100\r\n", BatchFailed,
       "error: point file @: not a valid point file: line 1: " + endOfName + csvHint, csvHint},
      {"a CSV without a header", "A;45.5;15.25;100\r\n", BatchFailed,
       "error: point file @: not a valid point file: line 1: " + endOfName +
           "; its first line is a CSV row: quorvel-batch --in csv --no-header reads it",
       "; its first line is a CSV row: quorvel-batch --in csv --no-header reads it"},
      {"xyz rows", "15.25 45.5 100\r\n16 45 10\r\n", BatchWritten,
       "warning: point file @: its first line is an xyz row (lon lat h), read here as points "
       "(name lat lon value); quorvel-batch --in xyz reads it",
       ": its first line is an xyz row (lon lat h), read here as points (name lat lon value); "
       "quorvel-batch --in xyz reads it"},
      {"an xyz comment", "# lon lat h\n15.25 45.5 100\n", BatchFailed,
       "error: point file @, line 1: Invalid numeric input; its first line is a comment, as in "
       "an xyz file: quorvel-batch --in xyz reads it",
       "; its first line is a comment, as in an xyz file: quorvel-batch --in xyz reads it"},
      {"numbers for names", "1001 45.5 15.25 100\r\n", BatchWritten, "", ""},
      {"tabs between numbers", "A 45.5\t15.25\t100\r\n", BatchWritten, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same name is written again for each case, replacing the bytes of the one before.
    const std::string file = folder.Write("table.txt", c.bytes);
    EXPECT_EQ(Run({grid, file, result}), c.status);
    std::string expected = c.err;
    // The path is known only now, so it takes the place of the @ here, and the line end is added.
    // An empty expectation stays empty and so gets no line end.
    if (!expected.empty()) expected.replace(expected.find('@'), 1, file) += "\n";
    EXPECT_EQ(err, expected);
    // With --quiet the remark on points outside the grid stays off err, so a case with nothing to
    // tell must leave it empty.
    EXPECT_EQ(Run({"--stream", "--quiet", grid, file, result}), c.status);
    if (c.told.empty()) {
      EXPECT_EQ(err, "");
    } else {
      // Only the end is compared on this road; what stands before the hint is left open.
      EXPECT_TRUE(err.ends_with(c.told + "\n")) << err;
    }
  }
}

// A result, point or grid file that another run holds (here a second copy that
// writes it) is told as in use, on both roads, and nothing is touched: a new
// result does not appear.
TEST_F(BatchTest, AFileAnotherRunHoldsIsInUse) {
  const std::string old = folder.Write("old.txt", "the old result\r\n");
  const struct {
    const char* what;
    // held is the file the second copy keeps, result is the name given to the run. They differ in
    // the rows where an input is held.
    std::string held, result, says;
  } cases[] = {
      {"an existing result", old, old, "result file " + old},
      {"a new result", result, result, "result file " + result},
      {"the point file", points, result, "point file " + points},
      {"the grid file", grid, result, "grid file " + grid},
  };
  for (const auto& c : cases) {
    // --quiet without --stream is the table road, so each case runs once on either road.
    for (const char* road : {"--quiet", "--stream"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + road);
      // Lives for one pass of the loop, so its hold ends before the next pass takes a file.
      testing::SecondCopy copy(c.held);
      // Without a real hold the run would simply succeed and the checks below would say nothing
      // about files in use.
      ASSERT_TRUE(copy.Holds());
      EXPECT_EQ(Run({road, grid, points, c.result}), BatchFailed);
      EXPECT_EQ(
          err, "error: " + c.says + " is in use by another program (another quorvel-batch run?)\n");
      EXPECT_EQ(ReadWholeFile(old), "the old result\r\n");
      EXPECT_EQ(ReadWholeFile(points), Points);
      EXPECT_EQ(ReadWholeFile(grid), Grid);
      // Holds in the "a new result" row too: neither the second copy's hold nor the refused run
      // leaves a file of that name.
      EXPECT_NE(::access(result.c_str(), F_OK), 0);
    }
  }
}

// A result named like one of its inputs, however it is spelt, is refused
// with both names, and nothing is touched.
TEST_F(BatchTest, AResultNamedLikeAnInputIsRefused) {
  // The link and the "/./" path below are different strings for the same files, so comparing names
  // as text would let both through, and the run would write over its own input.
  ASSERT_EQ(::symlink(grid.c_str(), folder.File("link.txt").c_str()), 0);
  const std::string dotted = folder.Path() + "/./points.txt";
  const struct {
    std::string result;
    std::string input;
    const char* what;
  } cases[] = {{grid, grid, "grid file"},
               {folder.File("link.txt"), grid, "grid file"},
               {dotted, points, "point file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(Run({grid, points, c.result}), BatchFailed);
    // The result is told as the caller spelt it, the input by its own name, so that both can be
    // recognised.
    EXPECT_EQ(err, "error: The result file " + c.result + " is the " + c.what + " " + c.input +
                       "; choose another name\n");
    EXPECT_EQ(ReadWholeFile(grid), Grid);
    EXPECT_EQ(ReadWholeFile(points), Points);
  }
  // The whole folder is listed, so a leftover of any name, not just a result file, fails the test.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"grid.txt", "link.txt", "points.txt"}));
}

TEST_F(BatchTest, NoPointInsideStillWritesTheFile) {
  // The point at 10, 10 lies far outside a grid that spans 44.125 to 45.5 north and 15.25 to 16.5
  // east. It gives no line, so the result is an empty file and still a written one.
  EXPECT_EQ(Run({grid, folder.Write("far.txt", "FAR 10 10 1\r\n"), result}), BatchWritten);
  EXPECT_EQ(out, "run: No points inside grid area\n");
  EXPECT_EQ(ReadWholeFile(result), "");
}

// What is wrong with a grid file, or doubtful about it, is said in words.
TEST_F(BatchTest, GridProblemsAndWarningsAreToldInWords) {
  const struct {
    const char* what;
    std::string bytes;
    int status;
    std::string err;
  } cases[] = {
      {"empty", "", BatchFailed, "not a valid grid file: the file holds no numbers"},
      {"a picture", "\x89PNG\r\n\x1a\n", BatchFailed,
       "not a grid file of a known format: " + NoFormatClaims()},
      {"a pole", "-90 51 10 12 0.5 1\r\n", BatchFailed,
       "not a valid grid file: its southern edge -90 is not north of -90"},
      {"no spacing", "50 51 10 12 0.5 0\r\n", BatchFailed,
       "not a valid grid file: its longitude spacing 0 is not above 1e-7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = folder.Write("problem.grd", c.bytes);
    // --info loads the grid without points or a result, which is enough to reach its problems.
    EXPECT_EQ(Run({"--info", file}), c.status);
    EXPECT_NE(err.find("error: grid file " + file + ": " + c.err + "\n"), std::string::npos) << err;
  }
  // Three rows placed 1.2 degrees apart, where the header says 1: loaded as
  // the rules place them, with a warning.
  const std::string uneven = folder.Write("uneven.grd", "0 2.4 0 1 1 1\r\n1 2 3 4 5 6\r\n");
  EXPECT_EQ(Run({uneven, points, result}), BatchWritten);
  EXPECT_EQ(err, "warning: grid file " + uneven +
                     ": its latitude spacing 1 does not divide its span 2.4: the 3 nodes lie 1.2 "
                     "apart\n");
  // The table's limit points to the road that has none.
  std::string many;
  // The <= makes one line more than MaxPoints, the smallest file that breaks the limit.
  for (int k = 0; k <= MaxPoints; ++k) many += "P 50 10 0\r\n";
  EXPECT_EQ(Run({grid, folder.Write("many.txt", many), result}), BatchFailed);
  EXPECT_NE(err.find("more than 100000 points; quorvel-batch --stream reads any number of points"),
            std::string::npos)
      << err;
}

TEST_F(BatchTest, WrongCallsAndHelp) {
  EXPECT_EQ(Run({grid, points}), BatchWrongCall);
  // A wrong number of names gets the usage alone, with no error line before it.
  EXPECT_EQ(err, std::string(BatchUsage()) + "\n");
  EXPECT_EQ(Run({}), BatchWrongCall);
  // An empty name (an unset shell variable) never means a standard stream.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } wrong[] = {
      {{"", points, result}, "GRID_FILE is empty; name a file, or - for standard input"},
      {{grid, "", result}, "POINT_FILE is empty; name a file, or - for standard input"},
      {{grid, points, ""}, "RESULT_FILE is empty; name a file, or - for standard output"},
      {{"-", "-", result}, "GRID_FILE and POINT_FILE cannot both be - (standard input)"},
  };
  for (const auto& w : wrong) {
    EXPECT_EQ(Run(w.args), BatchWrongCall);
    EXPECT_EQ(err, "error: " + std::string(w.error) + "\n" + BatchUsage() + "\n");
    EXPECT_EQ(out, "");
  }
  // Help that was asked for is a success and goes to out; the same text after a wrong call goes to
  // err.
  EXPECT_EQ(Run({"--help"}), BatchWritten);
  EXPECT_EQ(out, std::string(BatchUsage()) + "\n");
  EXPECT_NE(out.find("--stream"), std::string::npos);
  EXPECT_NE(out.find("Exit status"), std::string::npos);
  EXPECT_EQ(Run({"--version"}), BatchWritten);
  EXPECT_EQ(out, "quorvel-batch 0.1.0\n");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--stream"},
                                             {"--stream", grid, points, result, result},
                                             {"--nonesuch", grid, points, result},
                                             {"--stream", "-"}}) {
    // The four calls have 1, 5, 4 and 2 arguments, so the printed size tells which one failed.
    EXPECT_EQ(Run(args), BatchWrongCall) << args.size();
    EXPECT_EQ(out, "");
  }
}

// --method picks the interpolation on both roads, which still write the same
// bytes; bilinear is the default; any other name is a wrong call.
TEST_F(BatchTest, MethodPicksTheInterpolationOnBothRoads) {
  const std::string exampleGrid = std::string(QUORVEL_SOURCE_DIR) + "/examples/grid.txt";
  const std::string examplePoints = std::string(QUORVEL_SOURCE_DIR) + "/examples/points.txt";
  // Puts the file names after the given options and reads the result at once, since the next call
  // writes over the same file.
  const auto resultOf = [&](std::vector<std::string> args) {
    args.insert(args.end(), {exampleGrid, examplePoints, result});
    EXPECT_EQ(Run(args), BatchWritten) << err;
    return ReadWholeFile(result);
  };
  const std::string bilinear = resultOf({});
  EXPECT_EQ(resultOf({"--method", "bilinear"}), bilinear);
  const std::string bicubic = resultOf({"--method", "bicubic"});
  EXPECT_EQ(resultOf({"--stream", "-q", "--method=bicubic"}), bicubic);
  EXPECT_NE(bicubic, bilinear);
  // The third point lies on a node: both methods give the node.
  const auto third = [](const std::string& lines) { return lines.substr(lines.find("LONG")); };
  EXPECT_EQ(third(bicubic).substr(0, 60), third(bilinear).substr(0, 60));

  // Method names must match in case, and an empty value counts as a missing one. The last row also
  // has too few names, yet the error is about --method, so options are judged first.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } wrong[] = {
      {{"--method", "cubic", grid, points, result},
       "unknown --method value cubic; give bilinear or bicubic"},
      {{"--method=Bicubic", grid, points, result},
       "unknown --method value Bicubic; give bilinear or bicubic"},
      {{grid, points, result, "--method"}, "--method needs a value: bilinear or bicubic"},
      {{"--stream", "--method=", grid}, "--method needs a value: bilinear or bicubic"},
  };
  for (const auto& w : wrong) {
    EXPECT_EQ(Run(w.args), BatchWrongCall);
    EXPECT_EQ(err, "error: " + std::string(w.error) + "\n" + BatchUsage() + "\n");
  }
}

// The program as a whole process, with the result on standard output.
TEST_F(BatchTest, TheProgramWritesToStandardOutput) {
  // The shell splits this command at spaces, so the program and folder paths must hold none.
  // Errors go to a file to keep them apart from the result in the pipe.
  const std::string command = std::string(QUORVEL_BATCH_PROGRAM) + " " + grid + " " + points +
                              " - 2>" + folder.File("stderr.txt");
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string bytes;
  char block[256];
  // Reads until the program closes its end; closing the pipe earlier could cut the program off
  // while it still writes.
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) bytes.append(block, n);
  const int status = ::pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(bytes, Lines);
  // With the result on standard output, the remark moves to standard error, so the result bytes
  // stay unmixed.
  EXPECT_EQ(ReadWholeFile(folder.File("stderr.txt")), "run: Some points outside grid area\n");
  // No arguments is a wrong call, which the process reports as exit code 2.
  EXPECT_EQ(WEXITSTATUS(::system((std::string(QUORVEL_BATCH_PROGRAM) + " 2>/dev/null").c_str())),
            2);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Adds nothing to the fixture; it gives the --info tests a suite name of their own.
class GridInfoTest : public BatchTest {};

TEST_F(GridInfoTest, InfoPrintsTheGridsTable) {
  ASSERT_EQ(Run({"--info", grid}), BatchWritten);
  // Two rows and two columns leave one gap each way, so the steps equal the spans: 45.5 - 44.125 =
  // 1.375 and 16.5 - 15.25 = 1.25.
  EXPECT_EQ(out, "file        " + grid +
                     "\n"
                     "format      text\n"
                     "south            44.125000\n"
                     "north            45.500000\n"
                     "west             15.250000\n"
                     "east             16.500000\n"
                     "lat step       1.375000000\n"
                     "lon step       1.250000000\n"
                     "rows              2\n"
                     "columns           2\n"
                     "no data           0\n"
                     "minimum            -0.5000\n"
                     "maximum            12.3456\n");
  EXPECT_EQ(err, "");
}

TEST_F(GridInfoTest, AGridItsReaderCannotTakeIsNamedWithWhatWasWrong) {
  // A GTX header takes 40 bytes and each value 4. Cutting at 50 leaves 10 bytes of values: two
  // whole ones and half of a third, hence "2 of 4".
  const std::string gtx =
      folder.Write("cut.gtx", testing::GtxBytes(0, 0, 1, 1, 2, 2, {1, 2, 3, 4}).substr(0, 50));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--info", gtx}, {"--stream", gtx, points, result}}) {
    EXPECT_EQ(Run(args), BatchFailed);
    EXPECT_TRUE(err.starts_with("error: grid file " + gtx +
                                ": not a valid GTX grid: the values end after 2 of 4 nodes (2 "
                                "rows of 2)\n"))
        << err;
  }
  // --info takes exactly one file name; none and two are both wrong calls.
  EXPECT_EQ(Run({"--info"}), BatchWrongCall);
  EXPECT_EQ(Run({"--info", grid, points}), BatchWrongCall);
}

}  // namespace
}  // namespace quorvel
