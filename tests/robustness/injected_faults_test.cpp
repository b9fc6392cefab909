// A disk that fills up, on every platform: writes made to fail through the
// file layer's injection instead of a Linux device.
#include <gtest/gtest.h>

#include "os/file_system.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

using testing::ExamplePoints;
using testing::NodeGrid;
using testing::ReadWholeFile;

class InjectedFaultsTest : public testing::ProgramFixture {
 protected:
  void TearDown() override { file_system::StopFailingWrites(); }
};

TEST_F(InjectedFaultsTest, AFullDiskInTheMiddleOfTheResultKeepsTheOldOne) {
  ASSERT_TRUE(SelectGridText(NodeGrid));
  ASSERT_TRUE(SelectPoints(ExamplePoints));
  const std::string result = folder.Write("result.txt", "the old result");
  // The first line's 128-byte buffer goes out; the disk is full after 100.
  file_system::FailWritesAfter(100);
  EXPECT_FALSE(OutputTo(result));
  EXPECT_EQ(LastError(), "I/O error 112.");
  EXPECT_EQ(state->LastFailure.message, "I/O error 112");
  file_system::StopFailingWrites();
  EXPECT_EQ(ReadWholeFile(result), "the old result");
  // Nothing but the inputs and the old result: no temporary behind.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"grid.txt", "points.txt", "result.txt"}));
  // The next run writes it whole.
  EXPECT_TRUE(OutputTo(result));
  EXPECT_EQ(ReadWholeFile(result), testing::ExampleLines);
}

TEST_F(InjectedFaultsTest, AFailingCloseOfTheResultFileEndsSelectGridBeforeTheDialog) {
  AssignName(state->Result.File, folder.File("result.txt"));
  OpenWrite(state->Result.File);
  WriteText(state->Result.File, "buffered");
  state->Result.FileOpen = true;
  file_system::FailWritesAfter(0);
  EXPECT_FALSE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_EQ(LastError(), "I/O error 112.");
  EXPECT_TRUE(form.DialogCalls().empty());
  EXPECT_TRUE(state->Result.FileOpen);
  // The buffer's bytes are lost; the next command closes the file, and the
  // name it created goes with the failed write.
  file_system::StopFailingWrites();
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_FALSE(state->Result.FileOpen);
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace quorvel
