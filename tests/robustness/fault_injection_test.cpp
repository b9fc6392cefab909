// Failures from outside in the middle of a command: a disk that fills up, a
// file held by a second running copy, a grid file changed while it loads.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "support/program_fixture.h"
#include "support/second_copy.h"

namespace quorvel {
namespace {

using testing::ExampleGrid;
using testing::ProgramFixture;
using testing::ReadWholeFile;
using testing::SecondCopy;

using FaultInjectionTest = ProgramFixture;

// Files larger than the limit cannot be written: the writes from that byte
// on fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST_F(FaultInjectionTest, ADiskThatFillsUpInTheMiddleOfTheResult) {
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  std::string points;
  for (int k = 0; k < 50; ++k) points += "P" + std::to_string(k) + " 50.5 11 1\r\n";
  ASSERT_TRUE(SelectPoints(points));
  const std::string result = folder.Write("result.txt", "the old result\r\n");
  const std::vector<std::string> before = folder.Names();
  {
    FileSizeLimit limit(1000);
    EXPECT_FALSE(OutputTo(result));
  }
  EXPECT_EQ(LastError(), "I/O error 112.");
  EXPECT_EQ(state->LastFailure.systemText, "File too large");
  EXPECT_TRUE(state->Result.FileOpen);
  EXPECT_EQ(form.Caption(CaptionRole::RunStatus), "");
  // The old result is whole, and nothing of the failed run is left.
  EXPECT_EQ(ReadWholeFile(result), "the old result\r\n");
  EXPECT_EQ(folder.Names(), before);
  // The next "Select grid" passes over the result file, which is let go.
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_FALSE(state->Result.FileOpen);
  EXPECT_EQ(state->Result.File.mode, ChannelMode::Closed);
}

TEST_F(FaultInjectionTest, FilesHeldByASecondRunningCopy) {
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  ASSERT_TRUE(SelectPoints("P1 50.5 11 1\r\n"));
  const std::string result = folder.File("result.txt");
  const std::string points = folder.Write("held-points.txt", "P2 50.5 11 1\r\n");
  {
    SecondCopy copy(result);
    ASSERT_TRUE(copy.Holds());
    EXPECT_FALSE(OutputTo(result));
    EXPECT_EQ(LastError(), "I/O error 32.");
    EXPECT_TRUE(state->Result.FileOpen);
  }
  {
    SecondCopy copy(points);
    ASSERT_TRUE(copy.Holds());
    form.AnswerNextDialog(points);
    EXPECT_FALSE(Dispatch(quorvel::SelectPointFile, *state, form));
    EXPECT_EQ(LastError(), "I/O error 32.");
    EXPECT_FALSE(state->Points.Ok);
  }
  // Once the other copy has ended, both files open (the point file anew: the
  // other copy replaced it).
  folder.Write("held-points.txt", "P2 50.5 11 1\r\n");
  form.AnswerNextDialog(points);
  EXPECT_TRUE(Dispatch(quorvel::SelectPointFile, *state, form));
  EXPECT_TRUE(state->Points.Ok);
  EXPECT_TRUE(OutputTo(result)) << LastError();
  EXPECT_EQ(ReadWholeFile(result), "          P2   50.50000   11.00000     1.000     5.000\r\n");
}

// The grid file is read once, from one open file: a file removed, replaced
// or cut short once its header has been read (the last caption "Select grid"
// sets before its values is Label17's) loads as far as that open file goes.
TEST_F(FaultInjectionTest, AGridFileChangedWhileItLoads) {
  const std::string grid = folder.Write("grid.txt", ExampleGrid);
  form.OnNextCaption(CaptionRole::RunStatus, [&] { std::remove(grid.c_str()); });
  EXPECT_TRUE(SelectGrid(grid));
  EXPECT_TRUE(state->Grid.Valid);
  EXPECT_EQ(state->Grid.Loaded.Node(1, 1), 7);

  folder.Write("grid.txt", ExampleGrid);
  form.OnNextCaption(CaptionRole::RunStatus, [&] {
    const std::string other = folder.Write("other.txt", "40 60 0 20 1 1\r\n11 12 13 14 15 16");
    std::rename(other.c_str(), grid.c_str());
  });
  EXPECT_TRUE(SelectGrid(grid));
  EXPECT_EQ(state->Grid.Loaded.Bounds().south, 50);
  EXPECT_EQ(state->Grid.Loaded.Node(3, 1), 9);

  // Cut short after the first block was read: the values after the cut are
  // missing, and the grid is refused.
  std::string large = "0 1 0 1 0.01 0.01\r\n";
  for (int i = 0; i < 101 * 101; ++i) large += "1234.5678 ";
  folder.Write("grid.txt", large);
  form.OnNextCaption(CaptionRole::RunStatus, [&] { ::truncate(grid.c_str(), 100000); });
  EXPECT_FALSE(SelectGrid(grid));
  EXPECT_FALSE(state->Grid.Valid);
  EXPECT_EQ(LastError(),
            "not a valid grid file: it holds 9999 of the 10201 values its header asks for (101 "
            "rows of 101)");
}

TEST_F(FaultInjectionTest, NamesThatCannotBeOpened) {
  const std::string longName = folder.File(std::string(4000, 'g'));
  EXPECT_FALSE(SelectGrid(longName));
  EXPECT_EQ(LastError(), "Invalid filename.");
  EXPECT_EQ(form.Caption(CaptionRole::GridFileName), longName);
  EXPECT_FALSE(SelectGrid(folder.Path()));
  EXPECT_EQ(LastError(), folder.Path() + " is a folder, not a file.");
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  EXPECT_FALSE(OutputTo(folder.Path()));
  EXPECT_EQ(LastError(), "File access denied.");
  EXPECT_FALSE(OutputTo(longName));
  EXPECT_EQ(LastError(), "Invalid filename.");
}

}  // namespace
}  // namespace quorvel
