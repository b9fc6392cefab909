// OpenGrid itself: how each failure is told (its kind, words, status, and
// what becomes of the bounds shown), when a text grid's header is reported
// as passed, the standard input, and the table of formats it tells files by.
#include "grid/open_grid.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "grid_formats/grid_format_table.h"
#include "grid_formats/text_grid_reader.h"
#include "support/geotiff_files.h"
#include "support/grid_files.h"
#include "support/grid_fixture.h"
#include "support/standard_input.h"

namespace quorvel {
namespace {

using testing::ExampleGrid;
using testing::GtxBytes;

// Three rows from the equator north, four columns a quarter turn apart.
const std::string GlobalGtx =
    GtxBytes(0, -180, 10, 90, 3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

const std::string IsgGrid =
    "begin_of_head\nISG format = 2.0\nlat min = 45\nlat max = 46\nlon min = 10\n"
    "lon max = 12\ndelta lat = 0.5\ndelta lon = 0.5\nnrows = 2\nncols = 4\nnodata = -9999\n"
    "end_of_head\n1 2 3 4\n5 6 7 -9999\n";

// Two rows of four nodes from 24 north, 125 west, as the PC files are
// written.
const std::string LittleEndianNgsBin =
    testing::NgsBinBytes(std::endian::little, 24, -125, 0.5, 0.5, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8});

// "50" in UTF-16, its byte-order mark first.
const std::string Utf16Text{'\xFF', '\xFE', '5', '\0', '0', '\0'};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

class OpenGridTest : public testing::GridFixture {
 protected:
  // The failure OpenGrid raises for the file, or none when it opens.
  std::optional<GridOpenError> FailureOf(const std::string& path,
                                         const GridOpenOptions& options = {}) const {
    try {
      Open(path, options);
    } catch (const GridOpenError& error) {
      return error;
    }
    return std::nullopt;
  }

  static GridOpenOptions Limited(std::uint64_t bytes) {
    GridOpenOptions options;
    options.memoryLimit = bytes;
    return options;
  }

  // A GeoTIFF of 2 x 4 nodes written in the layout.
  std::string WriteGeoTiff(const testing::GeoTiffLayout& layout) {
    const std::string path = WriteFile("tif", "");
    testing::GeoTiffBytes(path, 46, 10, 0.5, 0.5, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}, layout);
    return path;
  }

  // A GTX file of 1024 x 1024 zeros, whose values need 4 MB.
  std::string FourMegabyteGtx() {
    const std::string path = WriteFile("gtx", GtxBytes(0, 0, 0.01, 0.01, 1024, 1024, {}));
    std::filesystem::resize_file(path, 40 + std::uint64_t{4} * 1024 * 1024);
    return path;
  }
};

constexpr const char* NotValid = "not a valid grid file";

// Each way a file fails to open. The status is what the window's grid
// status then says (empty where it is not the grid that is wrong); bounds
// refused are shown as unknown; a failure told by its status is no error
// box.
TEST_F(OpenGridTest, EachFailureIsToldByItsKindWordsAndStatus) {
  const struct Case {
    const char* about;
    std::string path;
    GridOpenFailure kind;
    FailureType type;
    std::string message;
    std::string systemText;
    std::string status;
    bool boundsRefused;
    bool toldByStatus;
    // When the whole story is not "grid file <path>: <message> (<system text>)".
    std::string described = "";
    std::uint64_t memoryLimit = 0;
  } cases[] = {
      {"a missing file", folder.File("missing.grd"), GridOpenFailure::NotFound,
       FailureType::InputOutput, "File not found", "No such file or directory", "", false, false},
      {"a folder", folder.Path(), GridOpenFailure::Access, FailureType::InputOutput,
       folder.Path() + " is a folder, not a file", "", "", false, false,
       "grid file " + folder.Path() + " is a folder, not a file"},
      // Reading a process's memory where nothing is mapped fails.
      {"a read that fails", "/proc/self/mem", GridOpenFailure::InputOutput,
       FailureType::InputOutput, "I/O error 1117", "Input/output error", "", false, false},
      {"no format's file", WriteFile("txt", "EGM2008 heights\n"), GridOpenFailure::UnknownFormat,
       FailureType::Refused, "not a grid file of a known format: " + NoFormatClaims(), "", NotValid,
       false, false},
      {"UTF-16 text", WriteFile("txt", Utf16Text), GridOpenFailure::UnknownFormat,
       FailureType::Refused, WideTextRefusal(TextStart::Utf16), "", NotValid, false, false},
      {"a text header that breaks a rule", WriteFile("txt", "50 51 10 12 0 1\r\n1 2 3\r\n"),
       GridOpenFailure::Invalid, FailureType::Refused,
       "not a valid grid file: its latitude spacing 0 is not above 1e-7", "", NotValid, true, true},
      {"an empty file", WriteFile("txt", ""), GridOpenFailure::Invalid, FailureType::Refused,
       "not a valid grid file: the file holds no numbers", "", NotValid, true, true},
      {"a text header of 3001 rows", WriteFile("txt", "0 30 0 1 0.01 1\r\n"),
       GridOpenFailure::Invalid, FailureType::Refused, TooLargeTextGrid, "", TooLargeTextGrid, true,
       true},
      // A failure within the header leaves the grid not valid; after it the
      // header shown stands and the status is cleared.
      {"a word in the header", WriteFile("txt", "50 51 10 12 0.5 1x\r\n1 2 3"),
       GridOpenFailure::Invalid, FailureType::InputOutput, "Invalid numeric input", "", NotValid,
       false, false},
      {"an overflow in the header", WriteFile("txt", "50 51 10 12 0.5 1e400\r\n1 2 3"),
       GridOpenFailure::Invalid, FailureType::FloatingPoint, "Floating point overflow", "",
       NotValid, false, false},
      {"a word among the values", WriteFile("txt", "50 51 10 12 0.5 1\r\n1 2 bad"),
       GridOpenFailure::Invalid, FailureType::InputOutput, "Invalid numeric input", "", "", false,
       false},
      {"an overflow among the values", WriteFile("txt", "50 51 10 12 0.5 1\r\n1 2 3 4 1e39 6"),
       GridOpenFailure::Invalid, FailureType::FloatingPoint, "Floating point overflow", "", "",
       false, false},
      {"a text grid short of values",
       WriteFile("txt", "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8\r\n"), GridOpenFailure::Invalid,
       FailureType::Refused,
       "not a valid grid file: it holds 8 of the 9 values its header asks for (3 rows of 3)", "",
       NotValid, false, false},
      {"a GTX file short of values", WriteFile("gtx", GlobalGtx.substr(0, GlobalGtx.size() - 4)),
       GridOpenFailure::Invalid, FailureType::Refused,
       "not a valid GTX grid: the values end after 11 of 12 nodes (3 rows of 4)", "", NotValid,
       true, false},
      {"a GTX grid with no span as 32-bit floats",
       WriteFile("gtx", GtxBytes(50, 10, 1e-9, 1, 2, 2, {1, 2, 3, 4})), GridOpenFailure::Invalid,
       FailureType::Refused, "not a valid GTX grid: its span is too small to place points in", "",
       NotValid, true, false},
      {"an ISG file of another version",
       WriteFile("isg", Replaced(IsgGrid, "ISG format = 2.0", "ISG format = 1.01")),
       GridOpenFailure::Invalid, FailureType::Refused,
       "not a valid ISG grid: ISG format is \"1.01\"; this reads 2.0", "", NotValid, true, false},
      {"a GeoTIFF of two bands", WriteGeoTiff({.bands = 2}), GridOpenFailure::Invalid,
       FailureType::Refused,
       "not a valid GeoTIFF grid: the image has 2 bands; only single-band grids are read", "",
       NotValid, true, false},
      {"a grid over the caller's memory limit", FourMegabyteGtx(), GridOpenFailure::TooLarge,
       FailureType::OutOfMemory,
       "the grid's 1024 x 1024 values need 4 MB, more than the 1 MB this process may use", "", "",
       false, false, "", std::uint64_t{1} << 20},
      // 2001 x 2001 values of a text grid whose header passed: 16 MB.
      {"a text grid over the caller's memory limit", WriteFile("txt", "0 20 0 20 0.01 0.01\r\n"),
       GridOpenFailure::TooLarge, FailureType::OutOfMemory,
       "the grid's 2001 x 2001 values need 15 MB, more than the 1 MB this process may use", "", "",
       false, false, "", std::uint64_t{1} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    const std::optional<GridOpenError> error = FailureOf(c.path, Limited(c.memoryLimit));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Kind(), c.kind);
    EXPECT_EQ(error->Type(), c.type);
    EXPECT_EQ(error->what(), c.message);
    EXPECT_EQ(error->SystemText(), c.systemText);
    EXPECT_EQ(error->Status(), c.status);
    EXPECT_EQ(error->BoundsRefused(), c.boundsRefused);
    EXPECT_EQ(error->ToldByStatus(), c.toldByStatus);
    EXPECT_EQ(error->ShownName(), c.path);
    const std::string system = c.systemText.empty() ? "" : " (" + c.systemText + ")";
    EXPECT_EQ(error->Described(), c.described.empty()
                                      ? "grid file " + c.path + ": " + c.message + system
                                      : c.described);
    // A failure leaves no code behind for the next file operation.
    EXPECT_EQ(PendingIoCode(), 0);
  }
}

// The limit holds for the one call: the same grid opens with none, or with
// one it fits in.
TEST_F(OpenGridTest, TheMemoryLimitIsTheCallsOwn) {
  const std::string path = FourMegabyteGtx();
  ASSERT_TRUE(FailureOf(path, Limited(std::uint64_t{1} << 20)).has_value());
  EXPECT_EQ(Open(path).Rows(), 1024);
  EXPECT_EQ(Open(path, Limited(std::uint64_t{5} << 20)).Rows(), 1024);
}

// The window shows a text grid's header as soon as it has passed its rules,
// and keeps it shown through a failure among the values.
TEST_F(OpenGridTest, HeaderPassedIsToldOnceForATextHeaderThatPassed) {
  const struct {
    const char* about;
    std::string path;
    int calls;
    bool opens;
    std::uint64_t memoryLimit = 0;
  } cases[] = {
      {"a text grid", WriteFile("txt", ExampleGrid), 1, true},
      {"a text grid short of values", WriteFile("txt", "50 51 10 12 0.5 1\r\n1 2 3 4 5 6 7 8"), 1,
       false},
      {"a word among the values", WriteFile("txt", "50 51 10 12 0.5 1\r\n1 2 3 x"), 1, false},
      {"a header that breaks a rule", WriteFile("txt", "51 50 10 12 0.5 1\r\n1 2 3"), 0, false},
      {"a header of 3001 rows", WriteFile("txt", "0 30 0 1 0.01 1\r\n"), 0, false},
      {"a word in the header", WriteFile("txt", "50 51 10 12 x 1\r\n1 2 3"), 0, false},
      // Refused for memory before it is told: the grid shown before stays.
      {"a header too large for memory", WriteFile("txt", "0 20 0 20 0.01 0.01\r\n"), 0, false,
       std::uint64_t{1} << 20},
      {"a GTX grid", WriteFile("gtx", GlobalGtx), 0, true},
      {"an ISG grid", WriteFile("isg", IsgGrid), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    std::vector<GridHeader> told;
    GridOpenOptions options = Limited(c.memoryLimit);
    options.headerPassed = [&told](const GridHeader& header) { told.push_back(header); };
    EXPECT_EQ(!FailureOf(c.path, options).has_value(), c.opens);
    ASSERT_EQ(static_cast<int>(told.size()), c.calls);
    if (c.calls == 0) continue;
    EXPECT_EQ(told[0].south, 50);
    EXPECT_EQ(told[0].north, 51);
    EXPECT_EQ(told[0].west, 10);
    EXPECT_EQ(told[0].east, 12);
    EXPECT_EQ(told[0].latStep, 0.5);
    EXPECT_EQ(told[0].lonStep, 1);
  }
}

using testing::StandardInputFrom;

// The empty path reads the standard input, and names it in its failures.
TEST_F(OpenGridTest, TheEmptyPathIsTheStandardInput) {
  {
    const StandardInputFrom input(WriteFile("txt", ExampleGrid));
    const LoadedGrid grid = Open("");
    EXPECT_EQ(grid.Format(), GridFormat::Text);
    EXPECT_EQ(testing::At(grid, 50, 10), 7);
  }
  const StandardInputFrom input(WriteFile("txt", "EGM2008 heights\n"));
  const std::optional<GridOpenError> error = FailureOf("");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->ShownName(), "standard input");
  EXPECT_EQ(error->Described(), "grid file standard input: " + std::string(error->what()));
}

// A sample file of each format: its start is claimed by its own row, and it
// opens as that format.
TEST_F(OpenGridTest, EachFormatsRowClaimsAndReadsItsOwnFiles) {
  const struct {
    GridFormat format;
    const char* name;
    bool geoidHeights;
    std::string path;
  } samples[] = {
      {GridFormat::Text, "text", false, WriteFile("txt", ExampleGrid)},
      {GridFormat::Gtx, "GTX", true, WriteFile("gtx", GlobalGtx)},
      {GridFormat::Isg, "ISG 2.0", true, WriteFile("isg", IsgGrid)},
      {GridFormat::GeoTiff, "GeoTIFF", false, WriteGeoTiff({})},
      {GridFormat::NgsBin, "NGS .bin", true, WriteFile("bin", LittleEndianNgsBin)},
      {GridFormat::Pgm, "PGM", true,
       WriteFile("pgm", testing::PgmBytes(4, 3, {"Offset 0", "Scale 1"},
                                          std::vector<std::uint16_t>(12, 7)))},
      // Read through GDAL where the build has it; told by its first bytes
      // and refused by name where it has not.
      {GridFormat::Gdal, "GDAL", false,
       WriteFile("asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n3 4\n")},
  };
  ASSERT_EQ(GridFormatTable().size(), std::size(samples));
  for (const auto& s : samples) {
    SCOPED_TRACE(s.name);
    if (s.format == GridFormat::Gdal && !ReadsThroughGdal()) continue;
    const GridFormatRow& row = GridFormatRowOf(s.format);
    EXPECT_EQ(row.format, s.format);
    EXPECT_STREQ(row.name, s.name);
    EXPECT_STREQ(GridFormatName(s.format), s.name);
    EXPECT_EQ(row.geoidHeights, s.geoidHeights);
    const std::string bytes = testing::ReadWholeFile(s.path);
    EXPECT_EQ(FormatClaiming(std::string_view(bytes).substr(0, FormatDetectionBytes)), &row);
    EXPECT_EQ(DetectGridFormat(bytes), s.format);
    EXPECT_EQ(Open(s.path).Format(), s.format);
  }
  EXPECT_STREQ(GridFormatName(GridFormat::Unknown), "unknown");
}

// Some files are claimed by two formats' rules; the table's order decides.
TEST(GridFormatTable, WhereTwoFormatsClaimAFileTheEarlierRowTakesIt) {
  const struct {
    const char* about;
    std::string start;
    GridFormat first, second;
  } cases[] = {
      // An ISG file's free text may start with a number.
      {"ISG free text that starts with a number", "2008 model\r\n" + IsgGrid, GridFormat::Isg,
       GridFormat::Text},
      // The GTX format has no mark: the first 40 bytes of a text grid read
      // as a header that places a grid.
      {"a text grid of 40 bytes or more", ExampleGrid, GridFormat::Text, GridFormat::Gtx},
      // A little-endian 24.0 is six zero bytes, then "8@"; a big-endian NGS
      // .bin file's first 40 bytes are a GTX header.
      {"a little-endian NGS .bin file", LittleEndianNgsBin, GridFormat::NgsBin, GridFormat::Text},
      {"a big-endian NGS .bin file",
       testing::NgsBinBytes(std::endian::big, 24, 235, 0.5, 0.5, 2, 2, {1, 2, 3, 4}),
       GridFormat::NgsBin, GridFormat::Gtx},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    ASSERT_TRUE(GridFormatRowOf(c.second).claims(c.start));
    EXPECT_EQ(DetectGridFormat(c.start), c.first);
  }
}

// The NGS .bin format is asked before the text and GTX formats, by the
// closest it has to a mark (ikind 1): no sample of another format in the
// seed corpora is taken for it.
TEST(GridFormatTable, NoOtherFormatsSampleIsTakenForNgsBin) {
  const GridFormatRow& ngsBin = GridFormatRowOf(GridFormat::NgsBin);
  const std::filesystem::path corpus =
      std::filesystem::path(QUORVEL_SOURCE_DIR) / "tests/fuzz/corpus";
  int samples = 0;
  for (const char* folder : {"select_grid", "gtx_grid", "isg_grid", "geotiff_grid"}) {
    for (const auto& entry : std::filesystem::directory_iterator(corpus / folder)) {
      const std::string bytes = testing::ReadWholeFile(entry.path().string());
      EXPECT_FALSE(ngsBin.claims(std::string_view(bytes).substr(0, FormatDetectionBytes)))
          << entry.path();
      ++samples;
    }
  }
  EXPECT_GT(samples, 20);
}

// The refusal of a file no format claims names every format, so that the
// user can tell which one the file was meant to be.
TEST(GridFormatTable, AFileNoFormatClaimsIsToldEveryFormat) {
  const std::string told = NoFormatClaims();
  EXPECT_EQ(told, std::string("it is neither a text grid (six numbers first) nor a GTX, ISG 2.0, "
                              "GeoTIFF, PGM or NGS .bin file") +
                      (ReadsThroughGdal() ? ", nor a raster GDAL opens" : ""));
  std::set<GridFormat> formats;
  for (const GridFormatRow& row : GridFormatTable()) {
    formats.insert(row.format);
    if (row.format == GridFormat::Gdal && !ReadsThroughGdal()) continue;
    EXPECT_NE(told.find(row.knownAs != nullptr ? row.knownAs : row.name), std::string::npos)
        << row.name;
  }
  EXPECT_EQ(formats.size(), GridFormatTable().size());
  EXPECT_EQ(formats.count(GridFormat::Unknown), 0u);
}

}  // namespace
}  // namespace quorvel
