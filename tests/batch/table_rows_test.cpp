// CSV and xyz point files through the batch command: every row kept with its
// value, heights converted, the layouts' rules and their refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/stream_run.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

// Nodes 1 2 3 / 4 5 6 / 7 8 9 from north to south, at 51, 50.5 and 50 N and
// 10, 11 and 12 E: 6 at 50.25 N 10.5 E, 4 at 50.75 N 11.5 E.
constexpr const char* Grid = "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n";

struct Outcome {
  int status;
  std::string result, err;
};

class TableRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearPendingIoCode(); }

  Outcome Run(std::vector<std::string> options, const std::string& points) {
    const std::string input = folder.Write("points", points);
    options.insert(options.end(), {grid, input, result});
    std::ostringstream out, err;
    const int status = RunBatch(*state, options, out, err);
    return {status, ::access(result.c_str(), F_OK) == 0 ? ReadWholeFile(result) : "", err.str()};
  }

  TempFolder folder;
  std::string grid = folder.Write("grid.txt", Grid);
  std::string result = folder.File("result");
  std::unique_ptr<ProgramState> state{new ProgramState()};
};

// A receiver's export: a header with units and a byte-order mark, D M S with
// hemispheres, quoted fields, CR LF. Every row comes back in its place with
// N and H; the row outside the grid keeps its place with no values.
TEST_F(TableRowsTest, AReceiversCsvGetsNAndOrthometricHeights) {
  const std::string survey =
      "\xEF\xBB\xBFName,Latitude,Longitude,Ellipsoidal height (m),Note\r\n"
      "P1,50\xC2\xB0"
      "15'00\"N,10\xC2\xB0"
      "30'E,100.000,\"first, checked\"\r\n"
      "FAR,60N,10E,50,\"said \"\"far\"\"\"\r\n"
      "P2,50.75,11.5,-3.5,\r\n";
  const Outcome outcome = Run({"--in", "csv", "--to-orthometric"}, survey);
  ASSERT_EQ(outcome.status, BatchWritten) << outcome.err;
  EXPECT_EQ(outcome.result,
            "\xEF\xBB\xBFName,Latitude,Longitude,Ellipsoidal height (m),Note,N,H\r\n"
            "P1,50\xC2\xB0"
            "15'00\"N,10\xC2\xB0"
            "30'E,100.000,\"first, checked\",6.0000,94.0000\r\n"
            "FAR,60N,10E,50,\"said \"\"far\"\"\",,\r\n"
            "P2,50.75,11.5,-3.5,,4.0000,-7.5000\r\n");
}

// The layouts and options side by side: separators kept, names and decimals
// chosen, xyz in and out, heights back to the ellipsoid.
TEST_F(TableRowsTest, LayoutsAndOptions) {
  struct Case {
    std::vector<std::string> options;
    std::string points, result;
  };
  const Case cases[] = {
      {{"--in", "csv", "--value-name", "geoid; N", "--decimals", "2"},
       "id;lat;lon\na;50.25;10.5\n",
       "id;lat;lon;\"geoid; N\"\na;50.25;10.5;6.00\n"},
      {{"--in", "csv"},
       "lat\tlon\tnote\n50.25\t10.5\tx y\n\n",
       "lat\tlon\tnote\tN\n50.25\t10.5\tx y\t6.0000\n\n"},
      {{"--in", "csv", "--lat", "2", "--lon", "A", "--to-ellipsoidal", "--height", "z"},
       "a,b,z\n10.5,50.25,1\n",
       "a,b,z,N,h\n10.5,50.25,1,6.0000,7.0000\n"},
      {{"--in", "csv", "--out", "xyz"},
       "lat,lon,h\n50.25,10.5,100\n60,10,1\n",
       "10.5 50.25 100 6.0000\n10 60 1 NaN\n"},
      {{"--in", "xyz"},
       "# lon lat h\n10.5 50.25 100\n\n11.5\t50.75   # no height\n",
       "10.5 50.25 100 6.0000\n11.5 50.75 4.0000\n"},
      {{"--in", "xyz", "--to-orthometric"},
       "10d30mE 50:15N 100\n0 0 0\n",
       "10.5 50.25 94.0000 6.0000\n0 0 NaN NaN\n"},
      {{"--in", "xyz", "--out", "csv"},
       "10.5 50\xC2\xB0"
       "15'00\"N 1\n",
       "lon,lat,h,N\n10.5,\"50\xC2\xB0"
       "15'00\"\"N\",1,6.0000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const Outcome outcome = Run(c.options, c.points);
    ASSERT_EQ(outcome.status, BatchWritten) << outcome.err;
    EXPECT_EQ(outcome.result, c.result);
  }
}

// A bad field stops the run with its line (a quoted line end counted) and
// column; the result file of an earlier run is kept.
TEST_F(TableRowsTest, ABadFieldStopsTheRunAndKeepsTheOldResult) {
  folder.Write("result", "earlier result\n");
  struct Case {
    std::vector<std::string> options;
    std::string points, error;
  };
  const Case cases[] = {
      {{"--in", "csv"},
       "name,lat,lon\n\"a\nb\",50,10\nc,46\xC2\xB0"
       "61',10\n",
       "line 4, column lat: \"46\xC2\xB0"
       "61'\": minutes not under 60"},
      {{"--in", "csv"},
       "lat;lon\n50,25;10,5\n",
       "line 2, column lat: \"50,25\": a comma in a number: the decimal mark is a point"},
      {{"--in", "csv"},
       "lat,lon\n15E,10\n",
       "line 2, column lat: \"15E\": a hemisphere letter E in a latitude"},
      {{"--in", "csv", "--to-orthometric"},
       "lat,lon,h\n50,10,\n",
       "line 2, column h: \"\": no number"},
      {{"--in", "csv"},
       "lat,lon\n50\n",
       "line 2: the row has 1 fields, too few for the columns read"},
      {{"--in", "csv"}, "lat,lon\n\"50,10\n", "line 2: a quoted field is not closed"},
      {{"--in", "csv"}, "", "it holds no header"},
      {{"--in", "csv"}, "lat,lon\n", "it holds no point"},
      {{"--in", "csv"},
       "x,y\n1,2\n",
       "no latitude column: name it with --lat (the header: \"x\", \"y\")"},
      {{"--in", "xyz"}, "# c\n10 50 1 2\n", "line 2: a row of 4 columns: xyz rows are lon lat [h]"},
      {{"--in", "xyz", "--to-orthometric"},
       "10 50\n",
       "line 1: no height to convert: xyz rows are lon lat h"},
      {{"--in", "xyz"}, "10 N50\n", ""},  // a good row, for the last line below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const Outcome outcome = Run(c.options, c.points);
    if (c.error.empty()) {
      EXPECT_EQ(outcome.status, BatchWritten) << outcome.err;
      continue;
    }
    EXPECT_EQ(outcome.status, BatchFailed);
    EXPECT_EQ(outcome.result, "earlier result\n");
    const std::string input = folder.File("points");
    const std::string joint = c.error.starts_with("line ") ? ", " : ": ";
    EXPECT_EQ(outcome.err, "error: point file " + input + joint + c.error + "\n");
  }
}

// Wrong calls are told before anything is read.
TEST_F(TableRowsTest, WrongCalls) {
  const char* const wrong[][4] = {
      {"--in", "tsv", "", ""},
      {"--in", "csv", "--out", "points"},
      {"--out", "csv", "", ""},
      {"--to-orthometric", "", "", ""},
      {"--in", "xyz", "--lat", "1"},
      {"--in", "csv", "--decimals", "13"},
      {"--to-orthometric", "--to-ellipsoidal", "--in", "csv"},
  };
  for (const auto& options : wrong) {
    std::vector<std::string> args;
    for (const char* option : options) {
      if (*option != '\0') args.push_back(option);
    }
    const Outcome outcome = Run(args, "lat,lon\n50,10\n");
    EXPECT_EQ(outcome.status, BatchWrongCall) << args[0] << " " << args[1];
    EXPECT_TRUE(outcome.err.starts_with("error: ")) << outcome.err;
  }
}

// Rows cut anywhere between pieces, quoted line ends among them, give the
// same bytes on any number of threads.
TEST_F(TableRowsTest, TheSameBytesWhateverThePiecesAndThreads) {
  std::string points = "name,lat,lon,h\r\n";
  for (int k = 0; k < 3000; ++k) {
    points += (k % 7 == 0 ? "\"multi\r\nline " : "\"p") + std::to_string(k) + "\"," +
              std::to_string(50 + (k % 101) / 100.0) + "," +
              std::to_string(10 + (k % 211) / 100.0) + "," + std::to_string(k) +
              (k % 5 == 0 ? "\r" : "\r\n");
  }
  const std::string input = folder.Write("many.csv", points);
  std::string first;
  for (const auto& [workers, readSize] : {std::pair{0, 1 << 20}, {2, 7}, {3, 997}, {0, 61}}) {
    StreamOptions options{{grid}, {input}, {result}};
    options.workers = workers;
    options.readSize = static_cast<std::size_t>(readSize);
    options.quiet = true;
    options.table.in = options.table.out = PointLayout::Csv;
    options.table.conversion = HeightConversion::ToOrthometric;
    std::ostringstream out, err;
    ASSERT_EQ(RunStream(*state, options, out, err), BatchWritten) << err.str();
    const std::string bytes = ReadWholeFile(result);
    if (first.empty()) {
      first = bytes;
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 3001 + 3000 / 7 + 1);
    }
    EXPECT_TRUE(bytes == first) << workers << " threads, reads of " << readSize;
  }
}

}  // namespace
}  // namespace quorvel
