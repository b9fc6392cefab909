#include "batch/stream_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "support/grid_files.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

constexpr const char* Grid = "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n";

struct Outcome {
  int status;
  std::string result, out, err;
};

// 100000 points over the grid above: every corner and edge, inside and just
// outside, numbers in every form the syntax takes, names of every length,
// every line end, short lines whose value comes from the next line, empty
// lines that become part of the next name, a Ctrl-Z at the end.
std::string GeneratedPoints() {
  std::mt19937 random(42);
  const char* const lats[] = {"50",
                              "51",
                              "50.5",
                              "5e1",
                              "51.000001",
                              "49.9999",
                              "51.0001",
                              "+50.25",
                              "50.75",
                              ".5e2",
                              "0",
                              "-50",
                              "50.333333333333333333"};
  const char* const lons[] = {"10",   "12",        "11",   "1.1e1", "9.9999999", "12.001",
                              "10.5", "11.999999", "+12.", "-0",    "1E1"};
  const char* const values[] = {"0", "-3.2", "100.0", "12345678", "1e-50", ".5", "-0", "7e3"};
  const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  std::string points;
  for (int k = 0; k < 100000; ++k) {
    std::string name = "P" + std::to_string(k);
    if (k % 997 == 0) name.resize(1 + random() % 250, 'n');
    if (k % 1009 == 0) name = std::string(random() % 5, ' ') + name;  // leading spaces
    std::string line = name + " " + lats[random() % std::size(lats)] + (k % 13 == 0 ? "\t" : " ") +
                       lons[random() % std::size(lons)];
    if (k % 4999 == 1) {  // a short line: its value is the next line's name
      points += line + "\r\n";
      points += std::to_string(k % 10) + " the point of this line is lost\r\n";
      continue;
    }
    line += std::string(" ") + values[random() % std::size(values)];
    if (k % 7 == 0) line += "  rest of the line";
    if (k % 3001 == 0) line += "\r\n";  // an empty line: the next name starts with it
    points += line + ends[random() % std::size(ends)];
  }
  return points + "\x1a" + "never read";
}

class StreamRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearPendingIoCode(); }

  // The table road: quorvel-batch GRID POINTS RESULT.
  Outcome Table(const std::string& points) {
    const std::string result = folder.File("table.txt");
    std::ostringstream out, err;
    const int status = RunBatch(*state, {grid, points, result}, out, err);
    return {status, ReadWholeFile(result), out.str(), err.str()};
  }

  // The stream road into a result file.
  Outcome Stream(const std::string& points, int workers, std::size_t readSize) {
    const std::string result = folder.File("stream.txt");
    StreamOptions options{{grid}, {points}, {result}};
    options.workers = workers;
    options.readSize = readSize;
    options.quiet = true;
    std::ostringstream out, err;
    const int status = RunStream(*state, options, out, err);
    const std::string bytes = ::access(result.c_str(), F_OK) == 0 ? ReadWholeFile(result) : "";
    std::filesystem::remove(result);
    return {status, bytes, out.str(), err.str()};
  }

  TempFolder folder;
  std::string grid = folder.Write("grid.txt", Grid);
  // One record for every run, as the program keeps one (the store is 36 MB).
  std::unique_ptr<ProgramState> state{new ProgramState()};
};

// Every point file the table road accepts gives the same bytes and statuses
// on the stream road, whatever the pieces and threads.
TEST_F(StreamRunTest, TheSameResultsAsTheTableRoad) {
  std::vector<std::string> files = {folder.Write("example.txt", testing::ExamplePoints),
                                    folder.Write("generated.txt", GeneratedPoints())};
  for (const auto& entry :
       std::filesystem::directory_iterator(QUORVEL_SOURCE_DIR "/tests/fuzz/corpus/point_batch")) {
    files.push_back(entry.path().string());
  }
  for (const std::string& points : files) {
    const Outcome table = Table(points);
    if (points == files[1]) {  // the generated file is good, and large
      ASSERT_EQ(table.status, BatchWritten) << table.err;
      ASSERT_GT(table.result.size(), 1000000u);
    }
    if (table.status != BatchWritten) continue;  // a bad file: see BadLines
    const struct {
      int workers;
      std::size_t readSize;
    } roads[] = {{0, 1 << 20}, {2, 1 << 20}, {3, 997}, {0, 61}};
    for (const auto& road : roads) {
      SCOPED_TRACE(points + " workers " + std::to_string(road.workers) + " reads of " +
                   std::to_string(road.readSize));
      const Outcome stream = Stream(points, road.workers, road.readSize);
      EXPECT_EQ(stream.status, BatchWritten);
      EXPECT_TRUE(stream.result == table.result);  // large: no dump of the bytes
      EXPECT_EQ(stream.out, table.out);
      EXPECT_EQ(stream.err, "");
    }
  }
}

// A line that makes "Select point file" answer "not a valid point file" (or
// fail) stops the stream with the file and the line's number; a result file stays as it
// was, standard output keeps the lines before.
TEST_F(StreamRunTest, BadLinesStopTheRunWithTheirNumber) {
  const std::string good = "A 50.5 11 1\r\nB 50 10 2\r\n";
  const struct {
    std::string points;
    std::string error;
  } cases[] = {
      {good + "C 50 x 3\r\n", ", line 3: Invalid numeric input"},
      {good + "\r\n", ", line 3: empty line after the last point"},
      {good + std::string(256, 'N') + " 1 2 3\r\n", ", line 3: name longer than 254 characters"},
      {good + "LAST", ", line 3: the file ends in the name, with no space and numbers after it"},
      {good + "C 1e39 1 1\r\n", ", line 3: Floating point overflow"},
      {"", ": it holds no point"},
  };
  const std::string result = folder.Write("stream.txt", "the old result\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string points = folder.Write("points.txt", c.points);
    for (int workers : {0, 2}) {
      StreamOptions options{{grid}, {points}, {result}};
      options.workers = workers;
      options.readSize = 7;
      std::ostringstream out, err;
      EXPECT_EQ(RunStream(*state, options, out, err), BatchFailed);
      EXPECT_EQ(err.str(), "error: point file " + points + c.error + "\n");
      EXPECT_EQ(ReadWholeFile(result), "the old result\r\n");
      EXPECT_EQ(folder.Names(), (std::vector<std::string>{"grid.txt", "points.txt", "stream.txt"}));
    }
  }
  // An infinite grid value that a weight of 0 meets.
  const std::string infinite =
      folder.Write("inf.grd", "50 51 10 12 0.5 1\r\n1 2 3\r\n4 1e6000 6\r\n7 8 9\r\n");
  const std::string points =
      folder.Write("points.txt", "A 51 10 1\r\nB 51 12 1\r\nC 50.25 10 1\r\n");
  StreamOptions options{{infinite}, {points}, {result}};
  std::ostringstream out, err;
  EXPECT_EQ(RunStream(*state, options, out, err), BatchFailed);
  EXPECT_EQ(err.str(),
            "error: point file " + points + ", line 3: Invalid floating point operation\n");
  EXPECT_EQ(ReadWholeFile(result), "the old result\r\n");
}

// No table limit: more points than the table holds, and the summary line.
TEST_F(StreamRunTest, MorePointsThanTheTableHolds) {
  std::string many;
  for (int k = 0; k < 100003; ++k) many += "P " + std::string(k % 2 ? "50.5" : "60") + " 11 1\r\n";
  const std::string points = folder.Write("many.txt", many);
  EXPECT_NE(Table(points).status, BatchWritten);
  StreamOptions options{{grid}, {points}, {folder.File("stream.txt")}};
  std::ostringstream out, err;
  ASSERT_EQ(RunStream(*state, options, out, err), BatchWritten);
  EXPECT_EQ(out.str(), "run: Some points outside grid area\n");
  EXPECT_EQ(err.str().rfind("stream: 100003 points read, 50001 written, 50002 outside, ", 0), 0u)
      << err.str();
  EXPECT_EQ(ReadWholeFile(folder.File("stream.txt")).size(), 50001u * 56);
}

// On a grid with a no-data node the stream road writes no line next to it,
// as the table road, and its summary counts those points on their own.
TEST_F(StreamRunTest, PointsNextToNoDataAreCountedOnTheirOwn) {
  grid =
      folder.Write("grid.gtx", testing::GtxBytes(40, 350, 1, 10, 2, 3, {1, 2, 3, 4, 5, -88.8888f}));
  const std::string points =
      folder.Write("points.txt", "A 40.5 355 0\r\nB 40.5 365 0\r\nC 45 355 0\r\nD 41 5 0\r\n");
  const Outcome table = Table(points);
  StreamOptions options{{grid}, {points}, {folder.File("stream.txt")}};
  std::ostringstream out, err;
  ASSERT_EQ(RunStream(*state, options, out, err), BatchWritten);
  EXPECT_EQ(ReadWholeFile(folder.File("stream.txt")), table.result);
  EXPECT_EQ(table.result, "           A   40.50000  355.00000     0.000     3.000\r\n");
  EXPECT_EQ(out.str(), "run: Some points outside grid area\n");
  EXPECT_EQ(err.str().rfind("stream: 4 points read, 1 written, 1 outside, 2 with no data, ", 0), 0u)
      << err.str();
}

// The point file is opened and read while the grid loads, yet what is told
// comes in the same order as when one is done after the other: a grid that
// cannot be loaded is the only error, whatever the point file; a point file
// that cannot be opened is told after the grid's words; with one thread or
// many alike.
TEST_F(StreamRunTest, TheGridIsToldBeforeThePointFile) {
  const std::string points = folder.Write("points.txt", "A 50.5 11 0\r\n");
  const std::string missing = folder.File("missing.txt");
  const std::string badGrid = folder.Write("bad.txt", "51 50 10 12 0.5 1\r\n1 2 3\r\n");
  const struct {
    std::string grid, points;
    int status;
    std::string says;
  } cases[] = {
      {badGrid, points, BatchFailed, "error: grid file " + badGrid + ": not a valid grid file"},
      {badGrid, missing, BatchFailed, "error: grid file " + badGrid + ": not a valid grid file"},
      {grid, missing, BatchFailed, "error: point file " + missing + ": "},
      {grid, points, BatchWritten, ""},
  };
  for (const auto& c : cases) {
    for (const int workers : {1, 3}) {
      grid = c.grid;
      const Outcome outcome = Stream(c.points, workers, 1 << 20);
      EXPECT_EQ(outcome.status, c.status) << c.says << ", " << workers << " workers";
      EXPECT_EQ(outcome.err.rfind(c.says, 0), 0u) << outcome.err;
      EXPECT_EQ(outcome.err.find("error:", 1), std::string::npos) << outcome.err;
    }
  }
}

}  // namespace
}  // namespace quorvel
