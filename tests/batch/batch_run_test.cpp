#include "batch/batch_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "number_text/io_failure.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

constexpr const char* Grid = testing::NodeGrid;
constexpr const char* Points = testing::ExamplePoints;
constexpr const char* Lines = testing::ExampleLines;

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearPendingIoCode(); }

  int Run(std::vector<std::string> args) {
    std::ostringstream outStream, errStream;
    std::unique_ptr<ProgramState> state(new ProgramState());
    const int status = RunBatch(*state, args, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
  }

  TempFolder folder;
  std::string grid = folder.Write("grid.txt", Grid);
  std::string points = folder.Write("points.txt", Points);
  std::string result = folder.File("result.txt");
  std::string out, err;
};

TEST_F(BatchTest, AGoodRunWritesTheResultFile) {
  EXPECT_EQ(Run({grid, points, result}), BatchWritten);
  EXPECT_EQ(ReadWholeFile(result), Lines);
  EXPECT_EQ(out, "run: Some points outside grid area\n");
  EXPECT_EQ(err, "");
}

TEST_F(BatchTest, AFailingCommandStopsTheRun) {
  const struct {
    const char* what;
    std::string grid, points, result;
    const char* out;
    const char* err;
  } cases[] = {
      {"bad grid", folder.Write("bad.grd", "0 0 0 0 0 0\r\n"), points, result,
       "grid: not a valid grid file\n", ""},
      {"missing grid", folder.File("none.grd"), points, result, "grid: not a valid grid file\n",
       "error: File not found.\n"},
      {"bad point file", grid, folder.Write("bad.txt", Points + std::string("\r\n")), result,
       "points: not a valid point file\n", ""},
      {"bad number in the point file", grid, folder.Write("bad2.txt", "A 1 x 3\r\n"), result,
       "points: not a valid point file\n", "error: Invalid numeric input.\n"},
      {"no result folder", grid, points, folder.File("none/result.txt"), "",
       "error: Invalid filename.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run({c.grid, c.points, c.result}), BatchFailed);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(::access(result.c_str(), F_OK), -1);
  }
}

TEST_F(BatchTest, NoPointInsideStillWritesTheFile) {
  EXPECT_EQ(Run({grid, folder.Write("far.txt", "FAR 10 10 1\r\n"), result}), BatchWritten);
  EXPECT_EQ(out, "run: No points inside grid area\n");
  EXPECT_EQ(ReadWholeFile(result), "");
}

TEST_F(BatchTest, WrongCallsAndHelp) {
  EXPECT_EQ(Run({grid, points}), BatchWrongCall);
  EXPECT_EQ(err, std::string(BatchUsage()) + "\n");
  EXPECT_EQ(Run({}), BatchWrongCall);
  EXPECT_EQ(Run({"--help"}), BatchWritten);
  EXPECT_EQ(out, std::string(BatchUsage()) + "\n");
}

// The program as a whole process, with the result on standard output.
TEST_F(BatchTest, TheProgramWritesToStandardOutput) {
  const std::string command = std::string(QUORVEL_BATCH_PROGRAM) + " " + grid + " " + points +
                              " - 2>" + folder.File("stderr.txt");
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string bytes;
  char block[256];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) bytes.append(block, n);
  const int status = ::pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(bytes, Lines);
  EXPECT_EQ(ReadWholeFile(folder.File("stderr.txt")), "run: Some points outside grid area\n");
  EXPECT_EQ(WEXITSTATUS(::system((std::string(QUORVEL_BATCH_PROGRAM) + " 2>/dev/null").c_str())),
            2);
}

}  // namespace
}  // namespace quorvel
