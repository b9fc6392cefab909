/*
 * Pins down how a numeric I/O code becomes a message, how a pending code is raised as an
 * exception, and how error box text and title are formed. The pending code is state shared between
 * calls, so the test that records codes also checks that it ends at zero.
 */
#include "text_files/io_failure.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Codes without a wording of their own, here 103, 32 and 112, fall back to "I/O error" and the
// number.
TEST(IoFailure, MessagesByCode) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "File not found"},          {3, "Invalid filename"},          {4, "Too many open files"},
      {5, "File access denied"},      {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {103, "I/O error 103"},           {32, "I/O error 32"},
      {112, "I/O error 112"}};
  for (const auto& c : cases) {
    EXPECT_EQ(IoMessage(c.code), c.message);
    EXPECT_STREQ(IoFailure(c.code).what(), c.message);
  }
}

TEST(IoFailure, CheckIoRaisesThePendingCodeOnceAndResetsIt) {
  CheckIo();  // nothing pending: nothing happens
  RecordIoCode(5);
  RecordIoCode(106);  // a later failure replaces the earlier one
  try {
    CheckIo();
    ADD_FAILURE() << "no failure raised";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.Code(), 106);
  }
  EXPECT_EQ(PendingIoCode(), 0);
  EXPECT_NO_THROW(CheckIo());
}

// The last character decides: a period is added only above code 46, the point itself.
TEST(ErrorBox, TextGetsAPeriodAfterCharactersAboveIt) {
  EXPECT_EQ(BoxText("File not found"), "File not found.");
  EXPECT_EQ(BoxText("I/O error 103"), "I/O error 103.");
  EXPECT_EQ(BoxText("Ends with a point."), "Ends with a point.");
  EXPECT_EQ(BoxText("dash-"), "dash-");     // code 45
  EXPECT_EQ(BoxText("slash/"), "slash/.");  // code 47
  EXPECT_EQ(BoxText(""), "");
}

// Folders go first, or "/a.b/xY" would be cut inside "a.b". The first letter keeps its case and
// the rest turn lower.
TEST(ErrorBox, TitleIsTheExecutableNameCutAtItsFirstPoint) {
  EXPECT_EQ(BoxTitle("/usr/local/bin/quorvel"), "quorvel");
  EXPECT_EQ(BoxTitle("/opt/QUORVEL.Tool.exe"), "Quorvel");
  EXPECT_EQ(BoxTitle("Quorvel-Batch"), "Quorvel-batch");
  EXPECT_EQ(BoxTitle("/a.b/xY"), "xy");
  EXPECT_EQ(BoxTitle("C:\\Program Files\\Quorvel\\QUORVEL.EXE"), "Quorvel");
  EXPECT_EQ(BoxTitle("C:/Tools/quorvel-batch.exe"), "quorvel-batch");
}

}  // namespace
}  // namespace quorvel
