// Text files as Windows tools save them: a UTF-8 byte-order mark is skipped
// in grid and point files on both roads; a UTF-16 file is refused with what
// to do about it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

constexpr const char* Grid = "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n";
// A lies midway between the nodes 4, 5, 7 and 8, so its value is their mean, 6; B lies midway
// between 2, 3, 5 and 6 and gets 4.
constexpr const char* Points = "A 50.25 10.5 1\r\nB 50.75 11.5 2\r\n";
constexpr const char* Bom = "\xEF\xBB\xBF";

struct Outcome {
  int status;
  std::string result, err;
};

class ByteOrderMarkTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearPendingIoCode(); }

  // Takes the arguments by value because the result path has to go last, after the caller's
  // options and input files.
  Outcome Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const std::string result = folder.File("result.txt");
    args.push_back(result);
    std::unique_ptr<ProgramState> state(new ProgramState());
    const int status = RunBatch(*state, args, out, err);
    // All runs of a test share one result path, so the file is read only after a success; a failed
    // run could otherwise show the bytes of an earlier one.
    return {status, status == BatchWritten ? ReadWholeFile(result) : "", err.str()};
  }

  TempFolder folder;
};

TEST_F(ByteOrderMarkTest, AUtf8MarkIsSkippedInGridAndPointFilesOnBothRoads) {
  const std::string grid = folder.Write("grid.txt", Grid);
  const std::string points = folder.Write("points.txt", Points);
  const std::string markedGrid = folder.Write("marked_grid.txt", std::string(Bom) + Grid);
  const std::string markedPoints = folder.Write("marked_points.txt", std::string(Bom) + Points);
  for (const std::vector<std::string>& road :
       {std::vector<std::string>{}, std::vector<std::string>{"--stream"}}) {
    std::vector<std::string> plain = road, marked = road;
    plain.insert(plain.end(), {grid, points});
    marked.insert(marked.end(), {markedGrid, markedPoints});
    const Outcome expected = Run(plain);
    // Must stop here on failure: two failed runs would both have an empty result and compare equal
    // below.
    ASSERT_EQ(expected.status, BatchWritten) << expected.err;
    const Outcome outcome = Run(marked);
    EXPECT_EQ(outcome.status, BatchWritten) << outcome.err;
    EXPECT_EQ(outcome.result, expected.result);
    // The name is set right in 12 columns, 11 spaces and then A; the mark's three bytes in the
    // name would leave fewer spaces.
    EXPECT_NE(outcome.result.find("           A"), std::string::npos);  // no mark in the name
  }
  // A CSV file's header too: its first column is found by its name.
  const Outcome csv = Run({"--in", "csv", grid,
                           folder.Write("marked.csv", std::string(Bom) + "lat,lon\n50.25,10.5\n")});
  EXPECT_EQ(csv.status, BatchWritten) << csv.err;
  // Unlike the fixed-column result above, a CSV result keeps the mark, in front of its header.
  EXPECT_EQ(csv.result, std::string(Bom) + "lat,lon,N\n50.25,10.5,6.0000\n");
}

TEST_F(ByteOrderMarkTest, AUtf16OrUtf32FileIsRefusedWithWhatToDo) {
  const std::string grid = folder.Write("grid.txt", Grid);
  const std::string points = folder.Write("points.txt", Points);
  // The bytes are FF FE, then "50" in two-byte units. The length 6 is needed because a plain C
  // string would end at the first zero byte, and the literal is split so that the digits after
  // \xFE and \0 are not read as part of those escapes.
  const std::string wide = folder.Write("wide.txt", std::string("\xFF\xFE"
                                                                "5\0"
                                                                "0\0",
                                                                6));
  // A UTF-32 mark starts with the same FF FE as a UTF-16 one; only the two zero bytes after it
  // tell them apart, so this file must not be reported as UTF-16.
  const std::string widest = folder.Write("widest.txt", std::string("\xFF\xFE\0\0"
                                                                    "5\0\0\0",
                                                                    8));
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{wide, points}, "error: grid file " + wide + ": the file is UTF-16 text"},
      {{grid, wide}, "error: point file " + wide + ": the file is UTF-16 text"},
      {{"--stream", grid, wide}, "error: point file " + wide + ": the file is UTF-16 text"},
      {{"--stream", "--in", "csv", grid, wide},
       "error: point file " + wide + ": the file is UTF-16 text"},
      {{"--stream", "--in", "csv", grid, widest},
       "error: point file " + widest + ": the file is UTF-32 text"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, BatchFailed);
    // The advice is the same for both encodings, so it is added here and not in each case.
    EXPECT_NE(outcome.err.find(c.error + "; save it as UTF-8"), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace quorvel
