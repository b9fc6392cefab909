/*
 * Each test writes a point file into a temporary folder, answers the file dialog with its name,
 * runs the select command, and then reads the point table, the captions and the last error. Two
 * outcomes of a bad file are kept apart: a file judged invalid lets the command succeed with Ok
 * false and the file closed, while a numeric or open error makes the command fail and leaves
 * FileOpen true. Several tests select files one after another on the same state, so they also
 * check what an earlier file leaves behind.
 */
#include "points/select_point_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_fixture.h"

namespace quorvel {
namespace {

using testing::ExamplePoints;
using testing::ProgramFixture;

class SelectPointFileTest : public ProgramFixture {
 protected:
  // Counts points from 1 while the table counts from 0, so k must be at least 1.
  std::string Name(int k) { return state->Points[k - 1].Name; }
};

// Names are padded on the left to 10 characters: BASE-07 has 7 and gets 3 spaces. LONGNAME_1234
// has 13 and is kept whole, not cut.
TEST_F(SelectPointFileTest, ExampleFileFillsTheTableWithNamesRightJustified) {
  ASSERT_TRUE(SelectPoints(ExamplePoints));
  EXPECT_TRUE(state->Points.Ok);
  EXPECT_FALSE(state->Points.FileOpen);
  EXPECT_EQ(state->Points.Count, 3);
  EXPECT_EQ(Name(1), "        P1");
  EXPECT_EQ(Name(2), "   BASE-07");
  EXPECT_EQ(Name(3), "LONGNAME_1234");
  const PointSet& t = state->Points;
  EXPECT_EQ(t[0].Lat, 45.5f);
  EXPECT_EQ(t[0].Lon, 15.25f);
  EXPECT_EQ(t[0].Value, 100.0f);
  EXPECT_EQ(t[1].Lat, 44.125f);
  EXPECT_EQ(t[1].Lon, 16.5f);
  EXPECT_EQ(t[1].Value, -3.2f);
  EXPECT_EQ(t[2].Lat, 46.0f);
  EXPECT_EQ(t[2].Value, 0.0f);
  EXPECT_EQ(form.Caption(CaptionRole::PointFileName), folder.File("points.txt"));
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "");
  EXPECT_EQ(form.Caption(CaptionRole::RunStatus), "");
  ASSERT_EQ(form.DialogCalls().size(), 1u);
  EXPECT_EQ(form.DialogCalls()[0].dialog, DialogRole::PointFile);
  EXPECT_EQ(form.DialogCalls()[0].fileNameIn, "*.*");
}

// One file's bytes and what the table must show afterwards; firstName is the first entry's name
// with any padding.
struct PointFileCase {
  const char* what;
  std::string bytes;
  bool ok;
  int count;
  std::string firstName;
};

TEST_F(SelectPointFileTest, LineRulesAndNames) {
  const std::string example = ExamplePoints;
  // Padding comes only with a valid file: the refused ones expect a bare P1 or A. The length limit
  // counts leading spaces though they are dropped from the name: 4 + 250 = 254 passes, 4 + 251 =
  // 255 is refused.
  const PointFileCase cases[] = {
      {"no line end after the last line", example.substr(0, example.size() - 2), true, 3,
       "        P1"},
      {"LF line ends", "P1 45.5 15.25 100\nB 1 2 3\nC 4 5 6\n", true, 3, "        P1"},
      {"an empty line at the end", example + "\r\n", false, 4, "P1"},
      {"a name and a space at the end", "A 1 2 3\r\nB ", true, 2, "         A"},
      {"a name without a space at the end", "A 1 2 3\r\nB", false, 2, "A"},
      {"an empty file", "", false, 0, ""},
      {"Ctrl-Z in the middle",
       "A 1 2 3\r\n\x1a"
       "B 4 5 6\r\n",
       true, 1, "         A"},
      {"a short line taking its value from the next", "A 1 2\r\n7 3 4 5\r\nC 1 1 1\r\n", true, 2,
       "         A"},
      {"an empty line between points", "A 1 2 3\r\n\r\nB 4 5 6\r\n", true, 2, "         A"},
      {"name of 1", "x 1 2 3", true, 1, "         x"},
      {"name of 10", std::string(10, 'n') + " 1 2 3", true, 1, std::string(10, 'n')},
      {"name of 11", std::string(11, 'n') + " 1 2 3", true, 1, std::string(11, 'n')},
      {"name of 254", std::string(254, 'n') + " 1 2 3", true, 1, std::string(254, 'n')},
      {"name of 255", std::string(255, 'n') + " 1 2 3", false, 1, std::string(255, 'n')},
      {"4 spaces and 250", "    " + std::string(250, 'n') + " 1 2 3", true, 1,
       std::string(250, 'n')},
      {"4 spaces and 251", "    " + std::string(251, 'n') + " 1 2 3", false, 1,
       std::string(251, 'n')},
  };
  for (const PointFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The command itself succeeds for the refused files too; only Ok and the caption tell them
    // apart.
    ASSERT_TRUE(SelectPoints(c.bytes));
    EXPECT_EQ(state->Points.Ok, c.ok);
    EXPECT_EQ(state->Points.Count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(Name(1), c.firstName);
    }
    EXPECT_EQ(form.Caption(CaptionRole::PointStatus), c.ok ? "" : "not a valid point file");
    EXPECT_FALSE(state->Points.FileOpen);
  }
}

TEST_F(SelectPointFileTest, SpecialNamesAndValues) {
  // The first point takes 1 and 2, then reads past the line end and gets 7 as its value. The rest
  // of that line, 3 4 5, is dropped, so C becomes the second point.
  ASSERT_TRUE(SelectPoints("A 1 2\r\n7 3 4 5\r\nC 1 1 1\r\n"));
  EXPECT_EQ(state->Points[0].Value, 7.0f);  // the next line's name became the value
  EXPECT_EQ(Name(2), "         C");
  ASSERT_TRUE(SelectPoints("A 1 2 3\r\n\r\nB 4 5 6\r\n"));
  EXPECT_EQ(Name(2), "       \r\nB");  // the line end counts in the name's length
  // Numbers missing at the end of the file read as 0. The file before left 4 and 6 in this entry,
  // so zeros show that it was written anew.
  ASSERT_TRUE(SelectPoints("A 1 2 3\r\nB "));
  EXPECT_EQ(state->Points[1].Lat, 0.0f);
  EXPECT_EQ(state->Points[1].Value, 0.0f);
  // A tab after the name: the tab and what follows up to the next space
  // belong to the name.
  ASSERT_TRUE(SelectPoints("P1\t45.5 15.25 100 9\r\n"));
  EXPECT_EQ(Name(1), "   P1\t45.5");
  EXPECT_EQ(state->Points[0].Lat, 15.25f);
}

// The count stays 3 although point A was read before the error, so it is not raised line by line.
// The failed file stays open in reading mode, and the selections below each start from that state.
TEST_F(SelectPointFileTest, ErrorsWhileReading) {
  ASSERT_TRUE(SelectPoints(ExamplePoints));
  EXPECT_FALSE(SelectPoints("A 1 2 3\r\nB 4 x 6\r\n"));
  EXPECT_EQ(LastError(), "Invalid numeric input.");
  EXPECT_FALSE(state->Points.Ok);
  EXPECT_TRUE(state->Points.FileOpen);
  EXPECT_EQ(state->Points.Count, 3);  // unchanged
  EXPECT_EQ(state->Points.File.mode, ChannelMode::Reading);
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "not a valid point file");

  // As in the case with 7, the value is sought on the next line, but here it meets the letter B.
  EXPECT_FALSE(SelectPoints("A 1 2\r\nB 3 4 5\r\n"));  // a missing third number
  EXPECT_EQ(LastError(), "Invalid numeric input.");
  // 1e39 is beyond the largest 32-bit float, about 3.4e38.
  EXPECT_FALSE(SelectPoints("A 1 2 1e39\r\n"));
  EXPECT_EQ(LastError(), "Floating point overflow.");
  EXPECT_FALSE(SelectPoints(std::string(300, 'n') + " 1 2 3\r\n"));  // numbers after 256 chars
  EXPECT_EQ(LastError(), "Invalid numeric input.");
}

TEST_F(SelectPointFileTest, AFileThatCannotBeOpened) {
  ASSERT_TRUE(SelectPoints(ExamplePoints));
  const std::string shown = form.Caption(CaptionRole::PointFileName);
  form.AnswerNextDialog(folder.File("missing.txt"));
  EXPECT_FALSE(Dispatch(quorvel::SelectPointFile, *state, form));
  EXPECT_EQ(LastError(), "File not found.");
  // The earlier valid file does not keep Ok true: the state already holds the new name, while the
  // file name caption still shows the old one.
  EXPECT_FALSE(state->Points.Ok);
  EXPECT_TRUE(state->Points.FileOpen);
  EXPECT_EQ(state->Points.FileName, folder.File("missing.txt"));
  EXPECT_EQ(form.Caption(CaptionRole::PointFileName), shown);
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "not a valid point file");
}

TEST_F(SelectPointFileTest, ACancelledDialog) {
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectPointFile, *state, form));
  EXPECT_TRUE(form.CaptionLog().empty());  // PointsOk true from start-up
  ASSERT_TRUE(SelectPoints(""));
  // The text set here differs from the one expected below, so the check passes only if the
  // cancelled command writes the caption again.
  form.SetCaption(CaptionRole::PointStatus, "not a valid pointfile");
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectPointFile, *state, form));
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "not a valid point file");
}

// The table holds 100000 points; a file with more lines is refused.
TEST_F(SelectPointFileTest, AtMost100000Lines) {
  std::string lines;
  for (int k = 0; k < MaxPoints; ++k) lines += "P 1 2 3\r\n";
  ASSERT_TRUE(SelectPoints(lines));
  EXPECT_TRUE(state->Points.Ok);
  EXPECT_EQ(state->Points.Count, MaxPoints);
  // One line too many is not an error: the command succeeds, the count stays at the limit, and the
  // file is closed but refused.
  ASSERT_TRUE(SelectPoints(lines + "Q 4 5 6\r\n"));
  EXPECT_FALSE(state->Points.Ok);
  EXPECT_EQ(state->Points.Count, MaxPoints);
  EXPECT_EQ(form.Caption(CaptionRole::PointStatus), "not a valid point file");
  EXPECT_FALSE(state->Points.FileOpen);
}

}  // namespace
}  // namespace quorvel
