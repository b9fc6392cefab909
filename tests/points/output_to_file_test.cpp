#include "points/output_to_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "points/select_point_file.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

using testing::ExampleLines;
using testing::ExamplePoints;
using testing::NodeGrid;
using testing::ProgramFixture;
using testing::ReadWholeFile;

class OutputToFileTest : public ProgramFixture {
 protected:
  // Runs "Output to file" into result.txt and gives the file's bytes, or
  // "(none)" when there is no such file.
  std::string Output() {
    const std::string path = folder.File("result.txt");
    last = OutputTo(path);
    return ::access(path.c_str(), F_OK) == 0 ? ReadWholeFile(path) : "(none)";
  }
  std::string Status() const { return form.Caption(CaptionRole::RunStatus); }

  bool last = false;
};

TEST_F(OutputToFileTest, ExampleLinesToTheByte) {
  ASSERT_TRUE(SelectGridText(NodeGrid));
  ASSERT_TRUE(SelectPoints(ExamplePoints));
  EXPECT_EQ(Output(), ExampleLines);
  EXPECT_TRUE(last);
  EXPECT_EQ(std::string(ExampleLines).find("\r\n"), 54u);
  EXPECT_EQ(Status(), "Some points outside grid area");
  EXPECT_EQ(form.Caption(CaptionRole::ResultFileName), folder.File("result.txt"));
  EXPECT_FALSE(state->Result.FileOpen);
  EXPECT_EQ(form.DialogCalls().back().dialog, DialogRole::ResultFile);
  EXPECT_EQ(form.DialogCalls().back().fileNameIn, "*.*");
  // A second run gives the same file.
  EXPECT_EQ(Output(), ExampleLines);
}

TEST_F(OutputToFileTest, OutcomeTable) {
  folder.Write("result.txt", "kept");
  // No grid loaded; PointsOk true from start-up.
  EXPECT_EQ(Output(), "kept");
  EXPECT_EQ(Status(), "no valid grid selected");
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "");
  // No grid and a failed point file.
  ASSERT_TRUE(SelectPoints(""));
  EXPECT_EQ(Output(), "kept");
  EXPECT_EQ(Status(), "no valid grid selected");
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "not a valid pointfile");
  // A grid and a failed point file.
  ASSERT_TRUE(SelectGridText(NodeGrid));
  EXPECT_EQ(Output(), "kept");
  EXPECT_EQ(Status(), "no point file selected");
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "not a valid pointfile");
  EXPECT_EQ(form.Caption(CaptionRole::ResultFileName), folder.File("result.txt"));
}

TEST_F(OutputToFileTest, OutcomesWithAGridAndPoints) {
  ASSERT_TRUE(SelectGridText(NodeGrid));
  // No point file chosen since start-up: PointsOk true, PointCount 0.
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(Status(), "No points inside grid area");
  ASSERT_TRUE(SelectPoints("FAR 10 10 1\r\nFAR2 45 20 2\r\n"));
  folder.Write("result.txt", "replaced without a question");
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(Status(), "No points inside grid area");
  ASSERT_TRUE(SelectPoints("P1 45.5 15.25 100.0\r\n"));
  EXPECT_EQ(Output(), std::string(ExampleLines).substr(0, 56));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "");
}

TEST_F(OutputToFileTest, ValuesAtOrBelowTheLimitCountAsOutside) {
  ASSERT_TRUE(SelectGridText("0 1 0 1 1 1\r\n-9e8 -8.9e8\r\n1 2\r\n"));
  ASSERT_TRUE(SelectPoints("N 1 0 0\r\nM 1 1 0\r\n"));
  EXPECT_EQ(Output(), "           M    1.00000    1.00000     0.000-890000000.000\r\n");
  EXPECT_EQ(Status(), "Some points outside grid area");
  ASSERT_TRUE(SelectPoints("N 1 0 0\r\n"));
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(Status(), "No points inside grid area");
}

TEST_F(OutputToFileTest, WideFieldsPushTheLineToTheRight) {
  ASSERT_TRUE(SelectGridText(NodeGrid));
  ASSERT_TRUE(
      SelectPoints("A_LONGER_NAME 45.5 15.25 12345678\r\nA 1 2 3\r\n\r\nB 45.5 15.25 0\r\n"));
  EXPECT_EQ(Output(),
            "  A_LONGER_NAME   45.50000   15.2500012345678.000    12.346\r\n"
            "         \r\nB   45.50000   15.25000     0.000    12.346\r\n");
}

TEST_F(OutputToFileTest, ACancelledDialogChangesNothing) {
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::OutputToFile, *state, form));
  EXPECT_TRUE(form.CaptionLog().empty());
  EXPECT_FALSE(state->Result.FileOpen);
}

TEST_F(OutputToFileTest, AResultFileThatCannotBeCreated) {
  ASSERT_TRUE(SelectGridText(NodeGrid));
  ASSERT_TRUE(SelectPoints(ExamplePoints));
  const std::string path = folder.File("no-folder/result.txt");
  form.AnswerNextDialog(path);
  EXPECT_FALSE(Dispatch(quorvel::OutputToFile, *state, form));
  EXPECT_EQ(LastError(), "Invalid filename.");
  EXPECT_EQ(form.Caption(CaptionRole::ResultFileName), path);
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(state->Result.FileOpen);
  // The next "Select grid" passes over the file that never opened.
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_FALSE(state->Result.FileOpen);
}

// A run that fails in the middle (here an infinite grid value that a weight
// of 0 meets) leaves the old result whole and nothing else behind.
TEST_F(OutputToFileTest, AFailedRunKeepsTheOldResult) {
  ASSERT_TRUE(SelectGridText("50 51 10 12 0.5 1\r\n1 2 3\r\n4 1e6000 6\r\n7 8 9\r\n"));
  ASSERT_TRUE(SelectPoints("A 51 10 1\r\nB 50.25 10 1\r\nC 51 11 1\r\n"));
  folder.Write("result.txt", "kept");
  const std::vector<std::string> before = folder.Names();
  EXPECT_EQ(Output(), "kept");
  EXPECT_FALSE(last);
  EXPECT_EQ(LastError(), "Invalid floating point operation.");
  EXPECT_EQ(folder.Names(), before);
  EXPECT_TRUE(state->Result.FileOpen);
  EXPECT_EQ(Status(), "");
  // Without the failing point the run replaces the file.
  ASSERT_TRUE(SelectPoints("A 51 10 1\r\n"));
  EXPECT_EQ(Output(), "           A   51.00000   10.00000     1.000     1.000\r\n");
  EXPECT_EQ(folder.Names(), before);
}

// A result named like the loaded grid or the chosen point file, however it
// is spelt, is refused in an error box, and no file is touched.
TEST_F(OutputToFileTest, AResultNamedLikeAnInputIsRefused) {
  ASSERT_TRUE(SelectGridText(NodeGrid));
  ASSERT_TRUE(SelectPoints(ExamplePoints));
  const std::string grid = folder.File("grid.txt");
  const std::string points = folder.File("points.txt");
  const std::string dotted = folder.Path() + "/./grid.txt";
  EXPECT_FALSE(OutputTo(dotted));
  EXPECT_EQ(LastError(),
            "The result file " + dotted + " is the grid file " + grid + "; choose another name.");
  EXPECT_FALSE(OutputTo(points));
  EXPECT_EQ(LastError(), "The result file " + points + " is the point file " + points +
                             "; choose another name.");
  EXPECT_EQ(ReadWholeFile(grid), NodeGrid);
  EXPECT_EQ(ReadWholeFile(points), ExamplePoints);
  EXPECT_EQ(Status(), "");
  // Another name runs as before.
  EXPECT_TRUE(OutputTo(folder.File("result.txt")));
}

TEST_F(OutputToFileTest, AFullDiskInTheMiddleOfTheResult) {
  ASSERT_TRUE(SelectGridText(NodeGrid));
  ASSERT_TRUE(SelectPoints(ExamplePoints));
  form.AnswerNextDialog("/dev/full");
  EXPECT_FALSE(Dispatch(quorvel::OutputToFile, *state, form));
  EXPECT_EQ(LastError(), "I/O error 112.");
  EXPECT_TRUE(state->Result.FileOpen);
  EXPECT_EQ(state->Result.File.mode, ChannelMode::Writing);
  EXPECT_EQ(Status(), "");
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_FALSE(state->Result.FileOpen);
  EXPECT_EQ(state->Result.File.mode, ChannelMode::Closed);
  EXPECT_EQ(form.Errors().size(), 1u);
}

}  // namespace
}  // namespace quorvel
