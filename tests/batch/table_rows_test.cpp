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
       "# lon lat h\n10.5 50.25 100 6.0000\n\n11.5 50.75 4.0000   # no height\n"},
      {{"--in", "xyz", "--to-orthometric"},
       "10d30mE 50:15N 100\n0 0 0\n10 50\n",
       "10.5 50.25 94.0000 6.0000\n0 0 NaN NaN\n10 50 NaN NaN\n"},
      // cct's rows: lon lat h t, the time carried along.
      {{"--in", "xyz", "--to-orthometric"},
       "10.5 50.25 100 2020.5\n",
       "10.5 50.25 94.0000 2020.5 6.0000\n"},
      {{"--in", "xyz", "--out", "csv"},
       "10.5 50.25 100 2020.5\n11.5 50.75\n",
       "lon,lat,h,t,N\n10.5,50.25,100,2020.5,6.0000\n11.5,50.75,,,4.0000\n"},
      // Every row ends in a separator: an empty last column, the values
      // under their own headers.
      {{"--in", "csv", "--to-orthometric"},
       "Name;lat;lon;h\nA;50.25;10.5;100;\nB;50.75;11.5;1;\n",
       "Name;lat;lon;h;;N;H\nA;50.25;10.5;100;;6.0000;94.0000\nB;50.75;11.5;1;;4.0000;-3.0000\n"},
      // Spreadsheets' exports quote every name.
      {{"--in", "csv"},
       "\"Name\";\"Lat\";\"Lon\"\r\n\"a\";\"50.25\";\"10.5\"\r\n",
       "\"Name\";\"Lat\";\"Lon\";N\r\n\"a\";\"50.25\";\"10.5\";6.0000\r\n"},
      {{"--in", "csv"},
       "\"Lat\"\t\"Lon\"\n50.25\t10.5\n",
       "\"Lat\"\t\"Lon\"\tN\n50.25\t10.5\t6.0000\n"},
      {{"--in", "csv", "--no-header", "--lat", "2", "--lon", "3"},
       "a,50.25,10.5\nb,50.75,11.5\n",
       "a,50.25,10.5,6.0000\nb,50.75,11.5,4.0000\n"},
      {{"--in", "csv", "--allow-ragged"},
       "lat,lon,note\n50.25,10.5\n50.75,11.5,x,\"cut\"\n",
       "lat,lon,note,N\n50.25,10.5,,6.0000\n50.75,11.5,x,4.0000\n"},
      // Empty heights and blank rows, as the tool writes them for points
      // outside, are kept and skipped.
      {{"--in", "csv", "--to-orthometric"},
       "lat,lon,h\n50.25,10.5,\n,,\n50.75,11.5,1\n",
       "lat,lon,h,N,H\n50.25,10.5,,,\n,,,,\n50.75,11.5,1,4.0000,-3.0000\n"},
      // A result read again: its N and H are not written over.
      {{"--in", "csv", "--to-orthometric"},
       "lat,lon,h,N,H\n50.25,10.5,100,6.0000,94.0000\n",
       "lat,lon,h,N,H,N_2,H_2\n50.25,10.5,100,6.0000,94.0000,6.0000,94.0000\n"},
      {{"--in", "csv", "--value-name", "lat"},
       "lat,lon\n50.25,10.5\n",
       "lat,lon,lat_2\n50.25,10.5,6.0000\n"},
      {{"--in", "csv", "--to-ellipsoidal"},
       "lat,lon,H\n50.25,10.5,94\n",
       "lat,lon,H,N,h\n50.25,10.5,94,6.0000,100.0000\n"},
      // The data ends at a character 26; an "ANSI" degree sign reads as one.
      {{"--in", "csv"},
       "lat,lon\n50\xB0"
       "15'N,10.5\n\x1a",
       "lat,lon,N\n50\xB0"
       "15'N,10.5,6.0000\n"},
      // A Ctrl-Z with nothing but line ends after it ends the file, right
      // after a row's last field too.
      {{"--in", "csv"}, "lat,lon\r\n50.25,10.5\x1a", "lat,lon,N\r\n50.25,10.5,6.0000"},
      {{"--in", "xyz"}, "10.5 50.25\r\n\x1a\r\n\r\n\x1a", "10.5 50.25 6.0000\n"},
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

const std::string CtrlZWithDataAfterIt =
    "a Ctrl-Z (character 26) with data after it: one may only end the file, with nothing but "
    "line ends after it";

// A bad field stops the run with its line (a quoted line end counted) and
// column; the result file of an earlier run is kept.
TEST_F(TableRowsTest, ABadFieldStopsTheRunAndKeepsTheOldResult) {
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
       "lat,lon,h\n50,10,x\n",
       "line 2, column h: \"x\": not a number"},
      {{"--in", "csv"}, "lat,lon\n50\n", "line 2: the row has 1 fields where the header has 2"},
      {{"--in", "csv"},
       "lat,lon\n50.25,10.5,x\n",
       "line 2: the row has 3 fields where the header has 2"},
      {{"--in", "csv"},
       "Name;lat;lon;h\nA;50.25;10.5;100;\nB;50.75;11.5;1\n",
       "line 3: the row has 4 fields where the rows before have 5 (the header's 4 and an empty "
       "last one)"},
      {{"--in", "csv", "--no-header", "--lat", "1", "--lon", "2"},
       "50.25,10.5\n50.75,11.5,x\n",
       "line 2: the row has 3 fields where the first row has 2"},
      {{"--in", "csv"},
       "lat,lon\n91,10\n",
       "line 2, column lat: \"91\": a latitude outside -90 to 90 degrees"},
      {{"--in", "csv"},
       "lat,lon\n50\xB0"
       "3x,10\n",
       "line 2, column lat: \"50\xC2\xB0"
       "3x\": unexpected \"x\""},
      {{"--in", "csv", "--lat", "2", "--lon", "3"},
       "a,50.25,10.5\n",
       "the header's latitude \"50.25\" reads as a coordinate: for a file without a header, give "
       "--no-header"},
      {{"--in", "csv", "--to-orthometric"},
       "lat,lon,elevation\n50,10,1\n",
       "no ellipsoidal height column: name it with --height (\"elevation\" does not say which "
       "height it holds) (the header: \"lat\", \"lon\", \"elevation\")"},
      {{"--in", "csv"}, "lat,lon\n\"50,10\n", "line 2: a quoted field is not closed"},
      {{"--in", "csv"}, "", "it holds no header"},
      {{"--in", "csv"}, "lat,lon\n", "it holds no point"},
      {{"--in", "csv"},
       "x,y\n1,2\n",
       "no latitude column: name it with --lat (the header: \"x\", \"y\")"},
      {{"--in", "xyz"},
       "# c\n10 50 1 2 3\n",
       "line 2: a row of 5 columns: xyz rows are lon lat [h [t]]"},
      {{"--in", "xyz", "--out", "csv"},
       "10 50 1\n10 50 1 2\n",
       "line 2: a row of 4 columns (lon lat h t) where the first row has fewer: a CSV result's "
       "columns are the first row's"},
      // A Ctrl-Z with data after it would lose the rows after it: refused
      // on its own line, in a field, a quoted field or the header.
      {{"--in", "csv"},
       "Name,lat,lon,h,note\r\nA,50.25,10.5,100,x\x1ay\r\nB,50.75,11.5,1,z\r\n",
       "line 2: " + CtrlZWithDataAfterIt},
      {{"--in", "csv"},
       "lat,lon\n50.25,10.5\n\x1a\n50.75,11.5\n",
       "line 3: " + CtrlZWithDataAfterIt},
      {{"--in", "csv"},
       "name,lat,lon\n\"a\nb\x1a\",50.25,10.5\n",
       "line 3: " + CtrlZWithDataAfterIt},
      {{"--in", "csv"}, "lat,lon\x1a\n50.25,10.5\n", "line 1: " + CtrlZWithDataAfterIt},
      {{"--in", "xyz"}, "10.5 50.25\r\x1a 11.5 50.75\n", "line 2: " + CtrlZWithDataAfterIt},
      // A row kept for an empty field has its other fields read as a
      // complete row has.
      {{"--in", "csv", "--to-orthometric"},
       "Name,lat,lon,h\nA,abc,15,\n",
       "line 2, column lat: \"abc\": not a number, nor degrees, minutes and seconds"},
      {{"--in", "csv", "--to-orthometric"},
       "Name,lat,lon,h\nA,95,15,\n",
       "line 2, column lat: \"95\": a latitude outside -90 to 90 degrees"},
      {{"--in", "csv", "--to-orthometric"},
       "Name,lat,lon,h\nA,46\xC2\xB0"
       "61',,100\n",
       "line 2, column lat: \"46\xC2\xB0"
       "61'\": minutes not under 60"},
      {{"--in", "csv", "--to-orthometric"},
       "Name,lat,lon,h\nA,,15,1x\n",
       "line 2, column h: \"1x\": not a number"},
      {{"--in", "xyz", "--to-orthometric"},
       "10 50 1\nfoo bar\n",
       "line 2, column lat: \"bar\": not a number, nor degrees, minutes and seconds"},
      {{"--in", "xyz"}, "10 N50\n", ""},  // a good row, for the last line below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    folder.Write("result", "earlier result\n");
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
      {"--in", "csv", "--in", "csv"},
      {"--in", "csv", "--value-name=a", "--value-name=b"},
      {"--in=csv", "--lat", "2", "--height=2"},
      {"--in", "csv", "--no-header", ""},
      {"--in", "csv", "--no-header", "--lat=Lat"},
      {"--in", "xyz", "--no-header", ""},
  };
  // Files the call cannot mean.
  for (const auto& files : {std::vector<std::string>{grid, "points", "r.csv/"},
                            std::vector<std::string>{grid, "points", "r.csv", "extra"}}) {
    std::vector<std::string> args = {"--in", "csv"};
    args.insert(args.end(), files.begin(), files.end());
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch(*state, args, out, err), BatchWrongCall);
    EXPECT_TRUE(err.str().starts_with("error: ")) << err.str();
  }
  for (const auto& options : wrong) {
    std::vector<std::string> args;
    std::string shown;
    for (const char* option : options) {
      if (*option != '\0') args.push_back(option), shown += std::string(option) + " ";
    }
    const Outcome outcome = Run(args, "lat,lon\n50,10\n");
    EXPECT_EQ(outcome.status, BatchWrongCall) << shown;
    EXPECT_TRUE(outcome.err.starts_with("error: ")) << outcome.err;
  }
}

// The summary counts every row written: with a value, skipped, outside.
TEST_F(TableRowsTest, TheSummaryCountsEveryRowWritten) {
  const Outcome outcome = Run({"--in", "csv", "--to-orthometric"},
                              "lat,lon,h\n50.25,10.5,1\n,,\n50.25,10.5,\n60,10,1\n");
  ASSERT_EQ(outcome.status, BatchWritten) << outcome.err;
  EXPECT_NE(outcome.err.find(": 2 rows with an empty coordinate or height kept with no values\n"
                             "stream: 4 rows written, 1 with values, 2 skipped, 1 outside, "),
            std::string::npos)
      << outcome.err;
}

// Whether a Ctrl-Z ends the file is told the same wherever the pieces are
// cut: between it and the line ends or the row after it.
TEST_F(TableRowsTest, ACtrlZIsToldAlikeWhateverThePieces) {
  const std::string ended = folder.Write(
      "ended.csv", "lat,lon\r\n50.25,10.5\r\n50.75,11.5\r\n\x1a\r\n\r\n\n\r\n\r\n\r\n");
  const std::string goesOn =
      folder.Write("goes-on.csv", "lat,lon\r\n50.25,10.5\r\n\x1a\r\n\r\n\r\n\r\n50.75,11.5\r\n");
  for (const auto& [workers, readSize] :
       {std::pair{0, 1}, {2, 1}, {0, 2}, {2, 3}, {0, 5}, {2, 7}, {0, 1 << 20}}) {
    SCOPED_TRACE(std::to_string(workers) + " threads, reads of " + std::to_string(readSize));
    StreamOptions options{{grid}, {ended}, {result}};
    options.workers = workers;
    options.readSize = static_cast<std::size_t>(readSize);
    options.quiet = true;
    options.table.in = options.table.out = PointLayout::Csv;
    std::ostringstream out, err;
    ASSERT_EQ(RunStream(*state, options, out, err), BatchWritten) << err.str();
    EXPECT_EQ(ReadWholeFile(result), "lat,lon,N\r\n50.25,10.5,6.0000\r\n50.75,11.5,4.0000\r\n");
    options.points = {goesOn};
    std::ostringstream out2, err2;
    EXPECT_EQ(RunStream(*state, options, out2, err2), BatchFailed);
    EXPECT_EQ(err2.str(),
              "error: point file " + goesOn + ", line 3: " + CtrlZWithDataAfterIt + "\n");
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
