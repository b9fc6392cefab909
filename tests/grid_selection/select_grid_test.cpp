#include "grid_selection/select_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "number_text/float_failure.h"
#include "number_text/parse_number.h"
#include "support/program_fixture.h"

namespace quorvel {
namespace {

using testing::ExampleGrid;
using testing::ProgramFixture;
using testing::StartupCaption;

constexpr CaptionRole HeaderLabels[] = {CaptionRole::North,   CaptionRole::South,
                                        CaptionRole::West,    CaptionRole::East,
                                        CaptionRole::LatStep, CaptionRole::LonStep};

class SelectGridTest : public ProgramFixture {
 protected:
  // The store as a map, north at the top: row NRows first, west to east.
  std::string StoreMap() const {
    std::string map;
    for (int r = state->Grid.Loaded.Rows(); r >= 1; --r) {
      for (int c = 1; c <= state->Grid.Loaded.Columns(); ++c) {
        map += std::to_string(static_cast<int>(state->Grid.Loaded.Node(c, r)));
        map += c == state->Grid.Loaded.Columns() ? "/" : " ";
      }
    }
    return map;
  }

  void ExpectHeaderShownAsUnknown() {
    for (CaptionRole label : HeaderLabels) EXPECT_EQ(form.Caption(label), " ?");
  }
};

TEST_F(SelectGridTest, ExampleGridFillsTheStoreAndTheLabels) {
  const std::string path = folder.Write("example.grd", ExampleGrid);
  ASSERT_TRUE(SelectGrid(path));
  EXPECT_TRUE(state->Grid.Valid);
  EXPECT_EQ(state->Grid.Loaded.Rows(), 3);
  EXPECT_EQ(state->Grid.Loaded.Columns(), 3);
  EXPECT_EQ(StoreMap(), "1 2 3/4 5 6/7 8 9/");
  EXPECT_EQ(state->Grid.Loaded.Node(1, 3), 1);
  EXPECT_EQ(state->Grid.Loaded.Node(3, 1), 9);
  EXPECT_EQ(form.Caption(CaptionRole::South), "   50.00");
  EXPECT_EQ(form.Caption(CaptionRole::North), "   51.00");
  EXPECT_EQ(form.Caption(CaptionRole::West), "   10.00");
  EXPECT_EQ(form.Caption(CaptionRole::East), "   12.00");
  EXPECT_EQ(form.Caption(CaptionRole::LatStep), "   0.500");
  EXPECT_EQ(form.Caption(CaptionRole::LonStep), "   1.000");
  EXPECT_EQ(form.Caption(CaptionRole::GridFileName), path);
  EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "");
  EXPECT_EQ(form.Caption(CaptionRole::RunStatus), "");
  EXPECT_EQ(state->Grid.FileName, path);
  ASSERT_EQ(form.DialogCalls().size(), 1u);
  EXPECT_EQ(form.DialogCalls()[0].dialog, DialogRole::GridFile);
  EXPECT_EQ(form.DialogCalls()[0].fileNameIn, "*.*");
  EXPECT_TRUE(form.Errors().empty());
}

TEST_F(SelectGridTest, OnlyTheOrderOfTheValuesCounts) {
  const char* layouts[] = {
      "50 51 10 12 0.5 1\r\n1 2 3 4 5 6 7 8 9",
      "50 51 10 12 0.5 1 and a comment\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
      "50 51\r\n10 12\r\n0.5 1\r\n1\t2\t3 4 5 6 7 8 9 10 11",  // header on three lines, one too
                                                               // many
      "50 51 10 12 0.5 1\n1 2 3\n4 5 6\n7 8 9\n",              // LF alone ends a line
      "50 51 10 12 0.5 1\r1 2 3\r4 5 6\r7 8 9\r",              // CR alone
  };
  for (const char* layout : layouts) {
    ASSERT_TRUE(SelectGridText(layout)) << layout;
    EXPECT_TRUE(state->Grid.Valid);
    EXPECT_EQ(StoreMap(), "1 2 3/4 5 6/7 8 9/") << layout;
  }
}

// Values on the header line are skipped; a file that ends (or meets a
// Ctrl-Z) before its last value is refused, not loaded with zeros nobody
// measured. One value too many is never read.
TEST_F(SelectGridTest, AGridWithTooFewValuesIsRefused) {
  const struct {
    const char* file;
    const char* held;
  } cases[] = {
      {"50 51 10 12 0.5 1 1 2 3 4 5 6 7 8 9\r\n", "0"},
      {"50 51 10 12 0.5 1\r\n1 2 3 4 5 6 7 8", "8"},
      {"50 51 10 12 0.5 1\r\n1 2 3 4\x1a 5 6 7 8 9", "4"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SelectGridText(ExampleGrid));
    EXPECT_FALSE(SelectGridText(c.file)) << c.file;
    EXPECT_EQ(LastError(), std::string("not a valid grid file: it holds ") + c.held +
                               " of the 9 values its header asks for (3 rows of 3)");
    EXPECT_FALSE(state->Grid.Valid);
    EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "not a valid grid file");
    EXPECT_EQ(form.Caption(CaptionRole::North), "   51.00");  // the header itself is sound
  }
  ASSERT_TRUE(SelectGridText("50 51 10 12 0.5 1\r\n1 2 3 4 5 6 7 8 9 10"));
  EXPECT_EQ(StoreMap(), "1 2 3/4 5 6/7 8 9/");
}

struct HeaderCase {
  const char* header;
  const char* status;  // empty when the header passes
  int rows = 0, columns = 0;
};

// A grid of many blocks, its values in every form the syntax takes and split
// anywhere by the blocks: each element holds what its token converts to by
// the number syntax, stored as a 32-bit float.
TEST_F(SelectGridTest, ValuesAcrossBlocksConvertAsTheirTokens) {
  const char* const forms[] = {"1234.5678",    "-0.5",        "+7",      ".25",
                               "5.",           "1e3",         "-2.5E-2", "123456789012345678",
                               "0.0000000001", "3.4028234e38"};
  std::string text = "0 1.99 0 1.99 0.01 0.01\r\n";  // 200 x 200 values
  std::vector<std::string> tokens;
  for (int i = 0; i < 200 * 200; ++i) {
    tokens.push_back(forms[(i * 7 + i / 13) % std::size(forms)]);
    text += tokens.back() + (i % 11 == 10 ? "\r\n" : (i % 5 == 0 ? "\t " : " "));
  }
  ASSERT_GT(text.size(), 3u * 65536);
  ASSERT_TRUE(SelectGridText(text));
  for (int i = 0; i < 200 * 200; ++i) {
    const float expected = StoreSingle(ParseNumber(tokens[i]).value);
    ASSERT_EQ(state->Grid.Loaded.Node(1 + i % 200, 200 - i / 200), expected)
        << i << " " << tokens[i];
  }
}

TEST_F(SelectGridTest, HeaderRulesAndGridSizes) {
  const char* broken = "not a valid grid file";
  const char* tooLarge = "not a valid grid file: more than 3000 rows or columns";
  const HeaderCase cases[] = {
      {"-90 51 10 12 0.5 1", broken},
      {"50 90 10 12 0.5 1", broken},
      {"50 51 -180 12 0.5 1", broken},
      {"50 51 10 360 0.5 1", broken},
      {"50 50 10 12 0.5 1", broken},
      {"51 50 10 12 0.5 1", broken},
      {"50 51 12 12 0.5 1", broken},
      {"50 51 10 12 0 1", broken},
      {"50 51 10 12 0.5 -1", broken},
      {"50 51 10 12 1e-7 1", broken},
      {"", broken},  // an empty file reads six zeros
      {"-89.5 89.5 0 359.5 0.5 0.5", "", 359, 720},
      {"-89.5 -89 -179.5 180 0.5 0.5", "", 2, 720},
      {"0 2.4 0 1 1 1", "", 3, 2},
      {"0 2.6 0 1 1 1", "", 4, 2},
      {"0 1.5 0 1 1 1", "", 2, 2},  // halfway goes to the even size
      {"0 2.5 0 1 1 1", "", 4, 2},
      {"50 50.4 10 12 1 1", "", 1, 3},                 // a spacing larger than the span: one row
      {"0 1 0 1 1.00000000000000008e-7 1", tooLarge},  // the smallest spacing that passes
      {"0 29.99 0 1 0.01 1", "", 3000, 2},
      {"0 30 0 1 0.01 1", tooLarge},  // 3001 rows
      {"-89 89 -179 359 1e-7000 1e-6", broken},
      {"-89 89 -179 359 1 2.5e-7", tooLarge},  // over 2^31 columns
      // Bounds that differ as doubles but not as 32-bit floats.
      {"50 50.0000000001 10 12 1e-6 1", broken},
      {"50 51 10 10.0000000001 1 1e-6", broken},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.header);
    // A passing header gets its values, all 0.
    std::string values;
    for (int i = 0; i < c.rows * c.columns; ++i) values += "0 ";
    ASSERT_TRUE(SelectGridText(std::string(c.header) + "\r\n" + values));
    EXPECT_EQ(form.Caption(CaptionRole::GridStatus), c.status);
    if (*c.status == '\0') {
      EXPECT_TRUE(state->Grid.Valid);
      EXPECT_EQ(state->Grid.Loaded.Rows(), c.rows);
      EXPECT_EQ(state->Grid.Loaded.Columns(), c.columns);
    } else {
      EXPECT_FALSE(state->Grid.Valid);
      ExpectHeaderShownAsUnknown();
    }
  }
}

TEST_F(SelectGridTest, ABrokenHeaderLeavesTheOldGridInTheStore) {
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  form.SetCaption(CaptionRole::RunStatus, "Some points outside grid area");
  ASSERT_TRUE(SelectGridText("0 0 0 0 0 0\r\n5 5 5 5"));
  EXPECT_FALSE(state->Grid.Valid);
  EXPECT_EQ(StoreMap(), "1 2 3/4 5 6/7 8 9/");
  EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "not a valid grid file");
  ExpectHeaderShownAsUnknown();
  EXPECT_EQ(form.Caption(CaptionRole::RunStatus), "Some points outside grid area");
  // Step 10 writes the status and then the six labels, in this order.
  const auto& log = form.CaptionLog();
  ASSERT_GE(log.size(), 7u);
  EXPECT_EQ(log[log.size() - 7].first, CaptionRole::GridStatus);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(log[log.size() - 6 + i].first, HeaderLabels[i]);
}

TEST_F(SelectGridTest, AnErrorInTheFirstPass) {
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  const std::string missing = folder.File("missing.grd");
  EXPECT_FALSE(SelectGrid(missing));
  ASSERT_EQ(form.Errors().size(), 1u);
  EXPECT_EQ(form.Errors()[0].text, "File not found.");
  EXPECT_EQ(form.Errors()[0].title, ApplicationTitle());
  EXPECT_FALSE(state->Grid.Valid);
  EXPECT_EQ(form.Caption(CaptionRole::GridFileName), missing);
  EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "not a valid grid file");
  EXPECT_EQ(form.Caption(CaptionRole::North), "   51.00");  // unchanged
  EXPECT_EQ(StoreMap(), "1 2 3/4 5 6/7 8 9/");

  EXPECT_FALSE(SelectGridText("50 51 10 12 0.5 1x\r\n1 2 3"));
  EXPECT_EQ(LastError(), "Invalid numeric input.");
  EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "not a valid grid file");

  EXPECT_FALSE(SelectGridText("50 51 10 12 0.5 1e400\r\n1 2 3"));
  EXPECT_EQ(LastError(), "Floating point overflow.");
  EXPECT_FALSE(SelectGrid(folder.Path()));
  EXPECT_EQ(LastError(), folder.Path() + " is a folder, not a file.");
  EXPECT_EQ(form.Errors().size(), 4u);
}

TEST_F(SelectGridTest, AnErrorInTheSecondPass) {
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  form.SetCaption(CaptionRole::RunStatus, "No points inside grid area");
  EXPECT_FALSE(SelectGridText("50 52 10 12 0.5 1\r\n11 12 13 14 15 16 17 bad 19"));
  EXPECT_EQ(LastError(), "Invalid numeric input.");
  EXPECT_FALSE(state->Grid.Valid);
  // No grid is made of the values read before the error: the one loaded
  // before stays in the record, unused while the grid is not valid.
  EXPECT_EQ(StoreMap(), "1 2 3/4 5 6/7 8 9/");
  EXPECT_EQ(form.Caption(CaptionRole::GridStatus), "");
  EXPECT_EQ(form.Caption(CaptionRole::North), "   52.00");
  EXPECT_EQ(form.Caption(CaptionRole::RunStatus), "");

  EXPECT_FALSE(SelectGridText("50 51 10 12 0.5 1\r\n1 2 3 4 1e39 6 7 8 9"));
  EXPECT_EQ(LastError(), "Floating point overflow.");
  EXPECT_FALSE(state->Grid.Valid);
}

TEST_F(SelectGridTest, ACancelledDialogChangesNothing) {
  ASSERT_TRUE(SelectGridText(ExampleGrid));
  const std::size_t captions = form.CaptionLog().size();
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_TRUE(state->Grid.Valid);
  EXPECT_EQ(form.CaptionLog().size(), captions);
  EXPECT_EQ(StoreMap(), "1 2 3/4 5 6/7 8 9/");
}

// A failed read statement whose partial value then overflows its store
// leaves code 106 behind; it must not surface in the next command.
TEST_F(SelectGridTest, AnErrorLeavesNoPendingCodeForTheNextCommand) {
  const std::string forty = std::string(40, '9') + "x";
  EXPECT_FALSE(SelectGridText("50 51 10 12 0.5 1\r\n" + forty));
  EXPECT_EQ(LastError(), "Floating point overflow.");
  EXPECT_EQ(PendingIoCode(), 0);
  EXPECT_TRUE(SelectGrid(folder.Write("good.grd", ExampleGrid)));
  EXPECT_TRUE(state->Grid.Valid);
}

TEST_F(SelectGridTest, FilesLeftOpenByAnErrorAreClosedFirst) {
  // A point file left open in the middle of its read.
  AssignName(state->Points.File, folder.Write("points.txt", "P1 1 2 3\r\n"));
  OpenRead(state->Points.File);
  state->Points.FileOpen = true;
  // A result file whose open failed: its flag is set, but nothing is open.
  AssignName(state->Result.File, folder.File("no-folder/result.txt"));
  OpenWrite(state->Result.File);
  ClearPendingIoCode();
  state->Result.FileOpen = true;

  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_FALSE(state->Points.FileOpen);
  EXPECT_FALSE(state->Result.FileOpen);
  EXPECT_EQ(state->Points.File.mode, ChannelMode::Closed);
  EXPECT_TRUE(form.Errors().empty());
}

TEST_F(SelectGridTest, AFailingCloseOfTheResultFileEndsTheCommandBeforeTheDialog) {
  AssignName(state->Result.File, "/dev/full");
  OpenWrite(state->Result.File);
  WriteText(state->Result.File, "buffered");
  state->Result.FileOpen = true;
  EXPECT_FALSE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_EQ(LastError(), "I/O error 112.");
  EXPECT_TRUE(form.DialogCalls().empty());
  EXPECT_TRUE(state->Result.FileOpen);
  // The buffer's bytes are lost; the next command closes the file.
  form.AnswerNextDialog(std::nullopt);
  EXPECT_TRUE(Dispatch(quorvel::SelectGrid, *state, form));
  EXPECT_FALSE(state->Result.FileOpen);
  EXPECT_EQ(state->Result.File.mode, ChannelMode::Closed);
}

}  // namespace
}  // namespace quorvel
