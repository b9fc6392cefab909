/*
 * Checks how the words of a map picture command become a MapReport, or a refusal. TakeReportOption
 * is called directly first: it reads one option at an index, moves that index to the option's last
 * value, and throws CommandRefused for a bad value. RunMapPicture is then given whole command
 * lines, where a refusal has to come out as an exit status and a message instead of an exception.
 * Expected messages are fragments, searched for within the full text.
 */
#include "batch/map_report_arguments.h"

#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch_run.h"
#include "batch/map_picture_run.h"
#include "program/dispatch.h"

namespace quorvel {
namespace {

// Each option with its values, as the report takes it; or the words that
// refuse it.
TEST(MapReportArguments, EachOptionAndItsRefusals) {
  // A west above the east is taken, as 160 to -160 crosses the 180 degree meridian, but equal ones
  // are refused. An empty title counts as a text, while a missing one does not.
  const struct {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {{"--region", "40", "55", "5", "25"}, nullptr},
      {{"--region", "-30", "10", "160", "-160"}, nullptr},
      {{"--region", "40", "55", "5"}, "--region needs S N W E"},
      {{"--region", "40", "55", "5", "east"}, "not east"},
      {{"--region", "55", "40", "5", "25"}, "south must lie below the north"},
      {{"--region", "40", "95", "5", "25"}, "from -90 to 90"},
      {{"--region", "40", "55", "5", "5"}, "must differ"},
      {{"--region", "40", "55", "5", "25x"}, "not 25x"},
      {{"--title", "Geoid of Europe"}, nullptr},
      {{"--title", ""}, nullptr},
      {{"--title"}, "--title needs a text"},
      {{"--caption", "undulation"}, nullptr},
      {{"--unit", "cm"}, nullptr},
      {{"--unit"}, "--unit needs"},
      {{"--palette", "balance"}, nullptr},
      {{"--palette", "grey"}, nullptr},
      {{"--palette", "jet"}, "--palette needs viridis, balance or grey"},
      {{"--palette"}, "--palette needs viridis, balance or grey"},
      {{"--contours", "0.5"}, nullptr},
      {{"--contours", "0"}, "--contours needs a step above 0"},
      {{"--contours", "-1"}, "--contours needs a step above 0"},
      {{"--contours", "inf"}, "--contours needs a step above 0"},
      {{"--contours"}, "--contours needs a step above 0"},
  };
  for (const auto& c : cases) {
    MapReport report;
    std::size_t i = 0;
    try {
      EXPECT_TRUE(TakeReportOption(c.args, i, report)) << c.args[0];
      // Reached only when nothing was thrown, so a case that expects a refusal fails here.
      EXPECT_EQ(c.refusal, nullptr) << c.args[0];
      // For --region with four values the index ends at 4 of 5 words, so the caller's own step
      // moves on to the next option.
      EXPECT_EQ(i + 1, c.args.size()) << c.args[0];  // at its last value
    } catch (const CommandRefused& wrong) {
      // Has to stop the test, since the search below cannot take a null pointer.
      ASSERT_NE(c.refusal, nullptr) << wrong.what();
      EXPECT_NE(std::string(wrong.what()).find(c.refusal), std::string::npos) << wrong.what();
    }
  }
  // What they set.
  MapReport report;
  const std::vector<std::string> args{"--region", "-30",       "10",      "160",
                                      "-160",     "--palette", "balance", "--contours",
                                      "2.5",      "--unit",    "",        "--names"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!TakeReportOption(args, i, report)) {
      // A word that is no report option gives false, not an exception. Were one of the real
      // options not taken, its own word would turn up here and fail.
      EXPECT_EQ(args[i], "--names");
    }
  }
  ASSERT_TRUE(report.region);
  // The east is stored above the west: -160 becomes -160 + 360 = 200, beyond the west of 160.
  EXPECT_EQ(report.region->east, 200);
  EXPECT_EQ(report.palette, Palette::Balance);
  EXPECT_EQ(report.contourStep, 2.5);
  EXPECT_EQ(report.unit, "");
  // An option that was not given stays unset, which differs from one given as an empty text.
  EXPECT_FALSE(report.title);
}

// A wrong call is told in words with exit status 2, before any file is read
// or anything drawn; a build without vector pictures refuses .svg and .pdf.
TEST(MapReportArguments, WrongCallsEndTheCommand) {
  const struct {
    std::vector<std::string> args;
    // False only in the last two cases; out.PDF also shows that the ending is recognised in
    // capitals.
    bool vectorPictures;
    const char* words;
  } cases[] = {
      {{"g.gtx", "out.png", "--region", "1", "2", "3"}, true, "error: --region needs S N W E"},
      {{"g.gtx", "out.png", "--palette", "rainbow"}, true, "error: --palette needs"},
      {{"g.gtx", "out.tif"}, true, "does not end in .png, .svg or .pdf"},
      {{"g.gtx", "out.svg"}, false, "only as PNG"},
      {{"g.gtx", "out.PDF"}, false, "only as PNG"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    bool drawn = false;
    // The first callback only records that it was called, so drawn stays false if the command ends
    // at its arguments.
    const int status = RunMapPicture(
        c.args, out, err, [&drawn] { drawn = true; },
        [](const ProgramState&, const MapReport&) { return std::string(); }, c.vectorPictures);
    EXPECT_EQ(status, BatchWrongCall) << c.words;
    EXPECT_FALSE(drawn) << c.words;
    EXPECT_NE(err.str().find(c.words), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace quorvel
