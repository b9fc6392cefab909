// Rasters read through GDAL: EGM96 written by GDAL and GMT in each format
// gives the GTX's own nodes (bit for bit where the format can); small grids
// show the placement at the pixels' centres, the rows turned, no data, scale
// and offset; and the refusals (a projected or rotated raster, a file GDAL
// cannot open) say what is wrong without a word of GDAL's on the standard
// error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grid/grid_summary.h"
#include "grid/open_grid.h"
#include "grid_formats/grid_format_table.h"
#include "support/grid_files.h"
#include "support/grid_fixture.h"
#include "support/standard_input.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

const std::string Egm96Gtx = "/usr/share/proj/egm96_15.gtx";

bool HasCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command in the folder; true when it succeeded.
bool RunIn(const std::string& folder, const std::string& command) {
  return std::system(("cd '" + folder + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
}

// The failure OpenGrid raises for the file, or none when it opens; with
// whatever it wrote on the standard error meanwhile.
struct Outcome {
  std::optional<GridOpenError> error;
  std::string stderrText;
};
Outcome OpenQuietly(const std::string& path, const GridOpenOptions& options = {}) {
  Outcome outcome;
  ::testing::internal::CaptureStderr();
  try {
    OpenGrid(path, options);
  } catch (const GridOpenError& error) {
    outcome.error = error;
  }
  outcome.stderrText = ::testing::internal::GetCapturedStderr();
  return outcome;
}

// EGM96 converted once for every test of the suite.
class GdalEgm96Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!ReadsThroughGdal() || access(Egm96Gtx.c_str(), R_OK) != 0) return;
    folder_ = std::make_unique<testing::TempFolder>();
    gtx_ = std::make_unique<LoadedGrid>(OpenGrid(Egm96Gtx));
  }
  static void TearDownTestSuite() {
    gtx_.reset();
    folder_.reset();
  }
  void SetUp() override {
    if (!ReadsThroughGdal()) GTEST_SKIP() << "this build reads no raster through GDAL";
    if (!gtx_) GTEST_SKIP() << "no " << Egm96Gtx << " (proj-data)";
  }

  static std::unique_ptr<testing::TempFolder> folder_;
  static std::unique_ptr<LoadedGrid> gtx_;
};
std::unique_ptr<testing::TempFolder> GdalEgm96Test::folder_;
std::unique_ptr<LoadedGrid> GdalEgm96Test::gtx_;

// Every node, bit for bit or within the format's precision, and the
// placement, of the grid against the GTX.
void ExpectSameGrid(const LoadedGrid& grid, const LoadedGrid& gtx, float within = 0) {
  ASSERT_EQ(grid.Rows(), gtx.Rows());
  ASSERT_EQ(grid.Columns(), gtx.Columns());
  const GridHeader& a = grid.OuterNodes();
  const GridHeader& b = gtx.OuterNodes();
  EXPECT_NEAR(a.south, b.south, 1e-9);
  EXPECT_NEAR(a.north, b.north, 1e-9);
  EXPECT_NEAR(a.west, b.west, 1e-9);
  EXPECT_NEAR(a.east, b.east, 1e-9);
  EXPECT_NEAR(a.latStep, b.latStep, 1e-12);
  EXPECT_NEAR(a.lonStep, b.lonStep, 1e-12);
  EXPECT_EQ(grid.WrapsLongitude(), gtx.WrapsLongitude());
  std::int64_t differ = 0;
  for (std::int32_t r = 1; r <= grid.Rows(); ++r) {
    for (std::int32_t c = 1; c <= grid.FileColumns(); ++c) {
      const float a = grid.Node(c, r), b = gtx.Node(c, r);
      if (within == 0 ? std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b)
                      : !(std::fabs(a - b) <= within)) {
        if (++differ <= 3) {
          ADD_FAILURE() << "node (" << c << ", " << r << "): " << grid.Node(c, r) << " for "
                        << gtx.Node(c, r);
        }
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

// Bit for bit from every format that holds 32-bit floats or enough digits:
// the text formats are written with 9 significant digits, which bring every
// float back exactly. A gridded XYZ file needs its header line: one that
// starts with a number is a text grid of the tool's own.
TEST_F(GdalEgm96Test, EachFormatGivesTheGtxNodes) {
  if (!HasCommand("gdal_translate")) GTEST_SKIP() << "no gdal_translate (gdal-bin)";
  const std::string to = "gdal_translate -q " + Egm96Gtx + " -of ";
  const struct {
    const char* file;
    std::string command;
    const char* format;
    float within = 0;
  } cases[] = {
      {"egm96.nc", to + "netCDF egm96.nc", "GDAL netCDF"},
      {"egm96.asc", to + "AAIGrid -co SIGNIFICANT_DIGITS=9 egm96.asc", "GDAL AAIGrid"},
      {"egm96_text.grd", to + "GSAG egm96_text.grd", "GDAL GSAG"},
      {"egm96_binary.grd", to + "GS7BG egm96_binary.grd", "GDAL GS7BG"},
      {"egm96.xyz", to + "XYZ -co ADD_HEADER_LINE=YES -co SIGNIFICANT_DIGITS=9 egm96.xyz",
       "GDAL XYZ"},
      {"egm96.vrt", to + "VRT egm96.vrt", "GDAL VRT"},
      // Canada's BYN holds integers and a scale: millimetres here, each
      // value within half of one (and its float's rounding) of the GTX's.
      {"egm96.byn",
       to + "BYN -ot Int32 -scale -110 90 -110000 90000 -a_scale 0.001 -a_nodata none egm96.byn",
       "GDAL BYN", 0.0005f + 1e-5f},
      // GMT's own netCDF grid, from GDAL's netCDF file above.
      {"egm96_gmt.grd", "gmt grdconvert egm96.nc -Gegm96_gmt.grd", "GDAL netCDF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.command.starts_with("gmt") && !HasCommand("gmt")) {
      std::cout << "skipped " << c.file << ": no gmt\n";
      continue;
    }
    ASSERT_TRUE(RunIn(folder_->Path(), c.command));
    const LoadedGrid grid = OpenGrid(folder_->File(c.file));
    EXPECT_EQ(grid.Format(), GridFormat::Gdal);
    EXPECT_EQ(SummarizeGrid(grid).format, c.format);
    ExpectSameGrid(grid, *gtx_, c.within);
  }
}

using testing::StandardInputFrom;

// GDAL opens files by name; the standard input's bytes are handed to it in
// memory.
TEST_F(GdalEgm96Test, TheStandardInputIsReadThroughMemory) {
  if (!HasCommand("gdal_translate")) GTEST_SKIP() << "no gdal_translate";
  ASSERT_TRUE(RunIn(folder_->Path(), "gdal_translate -q -of GS7BG " + Egm96Gtx + " piped.grd"));
  const StandardInputFrom input(folder_->File("piped.grd"));
  const LoadedGrid grid = OpenGrid("");
  EXPECT_EQ(SummarizeGrid(grid).format, "GDAL GS7BG");
  ExpectSameGrid(grid, *gtx_);
}

// The values' memory is asked for before band 1 is read.
TEST_F(GdalEgm96Test, AGridTooLargeForTheCallersLimitIsRefusedBeforeItsValues) {
  if (!HasCommand("gdal_translate")) GTEST_SKIP() << "no gdal_translate";
  ASSERT_TRUE(RunIn(folder_->Path(), "gdal_translate -q -of netCDF " + Egm96Gtx + " large.nc"));
  GridOpenOptions options;
  options.memoryLimit = 1 << 20;
  const Outcome outcome = OpenQuietly(folder_->File("large.nc"), options);
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->Kind(), GridOpenFailure::TooLarge);
  EXPECT_STREQ(outcome.error->what(),
               "the grid's 721 x 1440 values need 3 MB, more than the 1 MB this process may use");
}

class GdalGridTest : public testing::GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    if (!ReadsThroughGdal()) GTEST_SKIP() << "this build reads no raster through GDAL";
  }
};

// ESRI ASCII grids written by hand: rows from the north in the file, nodes at
// the cells' centres (xllcorner) or at the corners given (xllcenter), GDAL's
// no-data value compared as stored, and a VRT's scale and offset applied
// after it.
TEST_F(GdalGridTest, SmallGridsArePlacedTurnedAndTheirValuesMeantAsGdalShowsThem) {
  const std::string values = "nodata_value -9999\n1 2 -9999\n4 5 6.5\n";
  const std::string corner =
      WriteFile("asc", "ncols 3\nnrows 2\nxllcorner 10\nyllcorner 50\ncellsize 1\n" + values);
  const std::string centre =
      WriteFile("asc", "ncols 3\nnrows 2\nxllcenter 10\nyllcenter 50\ncellsize 1\n" + values);
  const std::string scaled =
      WriteFile("vrt",
                "<VRTDataset rasterXSize=\"3\" rasterYSize=\"2\">\n"
                "  <GeoTransform>10, 1, 0, 52, 0, -1</GeoTransform>\n"
                "  <VRTRasterBand dataType=\"Float32\" band=\"1\">\n"
                "    <NoDataValue>-9999</NoDataValue><Scale>2</Scale><Offset>10</Offset>\n"
                "    <SimpleSource><SourceFilename relativeToVRT=\"0\">" +
                    corner +
                    "</SourceFilename><SourceBand>1</SourceBand></SimpleSource>\n"
                    "  </VRTRasterBand>\n</VRTDataset>\n");
  const float NaN = std::nanf("");
  const struct {
    const char* about;
    std::string path;
    double south, west;
    float south1, south2, south3, north1, north2, north3;
  } cases[] = {
      {"cell corners", corner, 50.5, 10.5, 4, 5, 6.5, 1, 2, NaN},
      {"cell centres", centre, 50, 10, 4, 5, 6.5, 1, 2, NaN},
      {"scale 2, offset 10", scaled, 50.5, 10.5, 18, 20, 23, 12, 14, NaN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    const LoadedGrid grid = Open(c.path);
    ASSERT_EQ(grid.Rows(), 2);
    ASSERT_EQ(grid.FileColumns(), 3);
    EXPECT_EQ(grid.OuterNodes().south, c.south);
    EXPECT_EQ(grid.OuterNodes().north, c.south + 1);
    EXPECT_EQ(grid.OuterNodes().west, c.west);
    EXPECT_EQ(grid.OuterNodes().east, c.west + 2);
    const float expected[2][3] = {{c.south1, c.south2, c.south3}, {c.north1, c.north2, c.north3}};
    for (std::int32_t r = 1; r <= 2; ++r) {
      for (std::int32_t c2 = 1; c2 <= 3; ++c2) {
        const float want = expected[r - 1][c2 - 1];
        if (std::isnan(want)) {
          EXPECT_TRUE(std::isnan(grid.Node(c2, r))) << "node " << c2 << ", " << r;
        } else {
          EXPECT_EQ(grid.Node(c2, r), want) << "node " << c2 << ", " << r;
        }
      }
    }
  }
}

// Band 1 is read in windows of about a million values: a row longer than
// that comes in pieces, each in its place.
TEST_F(GdalGridTest, ARowLongerThanAWindowIsReadInPiecesInPlace) {
  constexpr std::int32_t Columns = (1 << 20) + 3;
  std::string asc =
      "ncols " + std::to_string(Columns) + "\nnrows 2\nxllcenter 0\nyllcenter 0\ncellsize 0.0001\n";
  asc.reserve(asc.size() + 2 * Columns * 9);
  // The northern row holds each column's number, the southern one its
  // negative.
  for (const int sign : {1, -1}) {
    for (std::int32_t c = 1; c <= Columns; ++c) asc += std::to_string(sign * c) + ' ';
    asc += '\n';
  }
  const LoadedGrid grid = Open(WriteFile("asc", asc));
  ASSERT_EQ(grid.FileColumns(), Columns);
  for (const std::int32_t c : {1, 2, (1 << 20) - 1, 1 << 20, (1 << 20) + 1, Columns}) {
    EXPECT_EQ(grid.Node(c, 1), static_cast<float>(-c)) << c;
    EXPECT_EQ(grid.Node(c, 2), static_cast<float>(c)) << c;
  }
}

// What cannot be read is told in the user's words, and GDAL itself says
// nothing on the standard error. A file GDAL opens no raster in is refused as
// any file no format claims.
TEST_F(GdalGridTest, RefusalsSayWhatIsWrongAndGdalStaysQuiet) {
  const std::string asc =
      "ncols 3\nnrows 2\nxllcorner 10\nyllcorner 50\ncellsize 1\n1 2 3\n4 5 6\n";
  // A VRT over a small grid, placed by the geotransform given, or by none.
  const auto vrt = [&](const std::string& geoTransform, const std::string& bandItems = "") {
    const std::string placed =
        geoTransform.empty() ? "" : "<GeoTransform>" + geoTransform + "</GeoTransform>";
    return WriteFile("vrt", "<VRTDataset rasterXSize=\"3\" rasterYSize=\"2\">" + placed +
                                "<VRTRasterBand dataType=\"Float32\" band=\"1\">" + bandItems +
                                "<SimpleSource><SourceFilename relativeToVRT=\"0\">" +
                                WriteFile("asc", asc) +
                                "</SourceFilename><SourceBand>1</SourceBand></SimpleSource>"
                                "</VRTRasterBand></VRTDataset>");
  };
  const std::string unknown = "not a grid file of a known format: " + NoFormatClaims();
  const struct {
    const char* about;
    std::string path;
    GridOpenFailure kind;
    std::string says;
  } cases[] = {
      {"a rotated geotransform", vrt("10, 1, 0.1, 52, 0, -1"), GridOpenFailure::Invalid,
       "not a valid GDAL grid: the VRT raster's geotransform is rotated; only a north-up grid can "
       "be read"},
      {"south up", vrt("10, 1, 0, 50, 0, 1"), GridOpenFailure::Invalid,
       "not a valid GDAL grid: the VRT raster is south-up; only a north-up grid can be read"},
      {"rows of no height", vrt("10, 1, 0, 50, 0, 0"), GridOpenFailure::Invalid,
       "not a valid GDAL grid: the grid's steps must be positive numbers"},
      {"scale 0", vrt("10, 1, 0, 52, 0, -1", "<Scale>0</Scale>"), GridOpenFailure::Invalid,
       "not a valid GDAL grid: band 1's scale is 0"},
      {"no CRS, x beyond longitudes",
       WriteFile("asc", "ncols 2\nnrows 2\nxllcorner 500000\nyllcorner 50\ncellsize 1\n1 2\n3 4\n"),
       GridOpenFailure::Invalid, "are no longitudes"},
      {"no CRS, y beyond latitudes",
       WriteFile("asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 4800000\ncellsize 1\n1 2\n3 4\n"),
       GridOpenFailure::Invalid,
       "not a valid GDAL grid: the grid's latitudes run beyond the poles"},
      {"one row", WriteFile("asc", "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n"),
       GridOpenFailure::Invalid, "the grid needs at least 2 rows and 2 columns, and has 1 and 2"},
      {"no geotransform", vrt(""), GridOpenFailure::UnknownFormat,
       "not a grid file of a known format: GDAL opens it as a VRT raster, but nothing places its "
       "pixels on the globe"},
      {"words", WriteFile("txt", "EGM2008 heights\n"), GridOpenFailure::UnknownFormat, unknown},
      {"a broken netCDF header", WriteFile("nc", std::string("CDF\x01\0\0\0\x05rubbish", 15)),
       GridOpenFailure::UnknownFormat, unknown},
      {"a broken HDF5 header", WriteFile("nc", "\x89HDF\r\n\x1a\nrubbish"),
       GridOpenFailure::UnknownFormat, unknown},
      {"a broken VRT", WriteFile("vrt", "<VRTDataset rasterXSize=\"-3\">"),
       GridOpenFailure::UnknownFormat, unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    const Outcome outcome = OpenQuietly(c.path);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->Kind(), c.kind);
    EXPECT_NE(std::string(outcome.error->what()).find(c.says), std::string::npos)
        << outcome.error->what();
    if (c.kind == GridOpenFailure::UnknownFormat) {
      EXPECT_EQ(outcome.error->what(), c.says);
    }
    EXPECT_EQ(outcome.stderrText, "");
  }
}

// netCDF files written by GDAL: a projected raster is refused naming its CRS
// as GDAL names it; a file of two variables, which GDAL opens as two
// subdatasets and no band, says so.
TEST_F(GdalGridTest, NetCdfRefusalsNameWhatGdalFound) {
  if (!HasCommand("gdal_translate")) GTEST_SKIP() << "no gdal_translate";
  const std::string utm =
      WriteFile("asc",
                "ncols 2\nnrows 2\nxllcorner 500000\nyllcorner 5000000\ncellsize 1000\n"
                "1 2\n3 4\n");
  const std::string degrees =
      WriteFile("asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n3 4\n");
  const std::string band =
      "<VRTRasterBand dataType=\"Float32\" band=\"{b}\"><SimpleSource>"
      "<SourceFilename relativeToVRT=\"0\">" +
      degrees +
      "</SourceFilename><SourceBand>1</SourceBand></SimpleSource>"
      "</VRTRasterBand>";
  std::string two =
      "<VRTDataset rasterXSize=\"2\" rasterYSize=\"2\">"
      "<GeoTransform>0, 1, 0, 2, 0, -1</GeoTransform>" +
      band + band + "</VRTDataset>";
  two.replace(two.find("{b}"), 3, "1");
  two.replace(two.find("{b}"), 3, "2");
  const struct {
    const char* about;
    std::string command;
    std::string says;
  } cases[] = {
      {"projected", "gdal_translate -q -of netCDF -a_srs EPSG:32633 '" + utm + "' utm.nc",
       "not a valid GDAL grid: the netCDF raster is in EPSG:32633 (WGS 84 / UTM zone 33N); a "
       "grid in latitude and longitude is needed"},
      {"two variables", "gdal_translate -q -of netCDF '" + WriteFile("vrt", two) + "' two.nc",
       "not a valid GDAL grid: the netCDF raster has no band of its own but 2 subdatasets; "
       "convert the one wanted with GDAL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    ASSERT_TRUE(RunIn(folder.Path(), c.command));
    const std::string file = c.command.substr(c.command.rfind(' ') + 1);
    const Outcome outcome = OpenQuietly(folder.File(file));
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->Kind(), GridOpenFailure::Invalid);
    EXPECT_EQ(outcome.error->what(), c.says);
    EXPECT_EQ(outcome.stderrText, "");
  }
}

// A raster GDAL reads with errors or warnings gives no values: GDAL may have
// read zeros for what it could not. A netCDF classic file cut short, which
// the netCDF library reads as zeros without a word, is told by its header.
TEST_F(GdalGridTest, ARasterGdalReadsWithTroubleIsRefusedWithItsWords) {
  if (!HasCommand("gdal_translate")) GTEST_SKIP() << "no gdal_translate";
  const std::string header = "ncols 4\nnrows 3\nxllcorner 10\nyllcorner 40\ncellsize 1\n";
  const std::string full = WriteFile("asc", header + "1 2 3 4\n5 6 7 8\n9 10 11 12\n");
  ASSERT_TRUE(RunIn(folder.Path(), "gdal_translate -q -of netCDF '" + full + "' full.nc"));
  ASSERT_TRUE(
      RunIn(folder.Path(), "gdal_translate -q -of netCDF -co FORMAT=NC2 '" + full + "' full64.nc"));
  const std::string nc = testing::ReadWholeFile(folder.File("full.nc"));
  const std::string nc64 = testing::ReadWholeFile(folder.File("full64.nc"));
  const std::string netCdfShort = "not a valid GDAL grid: the netCDF file is cut short";
  const struct {
    const char* about;
    std::string path;
    std::string says;
  } cases[] = {
      {"a netCDF file short of its last values", WriteFile("nc", nc.substr(0, nc.size() - 30)),
       netCdfShort + ": its header places values up to byte " + std::to_string(nc.size()) +
           ", and it holds " + std::to_string(nc.size() - 30) + " bytes"},
      {"a netCDF file of 64-bit offsets short of a byte",
       WriteFile("nc", nc64.substr(0, nc64.size() - 1)), netCdfShort},
      {"an ESRI ASCII grid short of its last value, then a line end",
       WriteFile("asc", header + "1 2 3 4\n5 6 7 8\n9 10 11\n"),
       "not a valid GDAL grid: the ESRI ASCII grid holds 11 values, short of its nrows x ncols = "
       "12"},
      {"the same with blank lines after it",
       WriteFile("asc", header + "1 2 3 4\n5 6 7 8\n9 10 11 \r\n\r\n"),
       "the ESRI ASCII grid holds 11 values"},
      {"an ESRI ASCII grid short of its last value",
       WriteFile("asc", header + "1 2 3 4\n5 6 7 8\n9 10 11"),
       "the ESRI ASCII grid holds 11 values"},
      {"latitudes not evenly spaced, which GDAL warns of and places evenly",
       WriteFile("nc", testing::NetCdfBytes({40, 41, 42.05}, {10, 11, 12, 13})),
       "not a valid GDAL grid: GDAL read the netCDF raster with errors or warnings: Latitude grid "
       "not spaced evenly."},
      {"an ESRI ASCII grid short of its last row", WriteFile("asc", header + "1 2 3 4\n5 6 7 8\n"),
       "the ESRI ASCII grid holds 8 values"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    const Outcome outcome = OpenQuietly(c.path);
    ASSERT_TRUE(outcome.error.has_value()) << "opened";
    EXPECT_EQ(outcome.error->Kind(), GridOpenFailure::Invalid);
    EXPECT_NE(std::string(outcome.error->what()).find(c.says), std::string::npos)
        << outcome.error->what();
    EXPECT_EQ(outcome.stderrText, "");
  }
  // Whole, they read; a header in capitals and a value on a line of its own too.
  EXPECT_EQ(Open(WriteFile("asc",
                           "NCOLS 2\nNROWS 2\nXLLCORNER 1\nYLLCORNER 2\nCELLSIZE 1\n"
                           "NODATA_value -9999\n 1 2 3\n4\n"))
                .Node(2, 1),
            4);
  EXPECT_EQ(Open(folder.File("full.nc")).Node(4, 1), 12);
  const LoadedGrid even =
      Open(WriteFile("nc", testing::NetCdfBytes({40, 41, 42}, {10, 11, 12, 13})));
  EXPECT_EQ(even.OuterNodes().north, 42);
  EXPECT_EQ(even.Node(1, 1), 0);
  EXPECT_EQ(even.Node(1, 3), 8);
  EXPECT_EQ(Open(folder.File("full64.nc")).Node(4, 1), 12);
}

// Longitudes counted from another prime meridian than Greenwich's are taken
// to Greenwich's, whether GDAL reads the file or the GeoTIFF reader does,
// and --info says so.
TEST_F(GdalGridTest, APrimeMeridianOtherThanGreenwichIsAddedToTheLongitudes) {
  if (!HasCommand("gdal_translate")) GTEST_SKIP() << "no gdal_translate";
  const std::string asc = WriteFile("asc",
                                    "ncols 4\nnrows 3\nxllcorner 10\nyllcorner 40\ncellsize 1\n"
                                    "1 2 3 4\n5 6 7 8\n9 10 11 12\n");
  const std::string pm10 = "'+proj=longlat +ellps=WGS84 +pm=10 +no_defs'";
  const double jakarta = 106 + 48 / 60.0 + 27.79 / 3600;
  const struct {
    const char* file;
    std::string options;
    double west;
    const char* says;
  } cases[] = {
      {"4326.tif", "-a_srs EPSG:4326", 10.5, nullptr},
      {"4813.tif", "-a_srs EPSG:4813", 10.5 + jakarta,
       "106.8077194 degrees east of Greenwich (Jakarta (of EPSG:4813))"},
      {"pm10.tif", "-a_srs " + pm10, 20.5,
       "10 degrees east of Greenwich (GeogPrimeMeridianLongGeoKey)"},
      {"4813.nc", "-of netCDF -a_srs EPSG:4813", 10.5 + jakarta,
       "106.8077194 degrees east of Greenwich (Jakarta)"},
      {"pm10.nc", "-of netCDF -a_srs " + pm10, 20.5, "10 degrees east of Greenwich"},
      {"4801.vrt", "-of VRT -a_srs EPSG:4801", 10.5 + 7 + 26 / 60.0 + 22.5 / 3600,
       "7.439583333 degrees east of Greenwich (Bern)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(
        RunIn(folder.Path(), "gdal_translate -q " + c.options + " '" + asc + "' " + c.file));
    const LoadedGrid grid = Open(folder.File(c.file));
    EXPECT_NEAR(grid.OuterNodes().west, c.west, 1e-9);
    EXPECT_NEAR(grid.OuterNodes().east, c.west + 3, 1e-9);
    EXPECT_EQ(grid.Node(1, 3), 1);
    std::string said;
    for (const auto& [key, value] : grid.Details()) {
      if (key == "prime meridian") said = value;
    }
    if (c.says == nullptr) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
      EXPECT_TRUE(said.ends_with(", added to the longitudes")) << said;
    }
  }
}

// A netCDF variable with a time dimension of more than one step is read a
// step at a time, the one chosen; without a choice it is refused, naming the
// variable and its steps, and a band beyond them is refused too. A file of
// one band has no second one.
TEST_F(GdalGridTest, AVariableOfSeveralStepsIsReadTheStepChosen) {
  const std::string steps =
      WriteFile("nc", testing::NetCdfBytes({40, 41, 42}, {10, 11, 12, 13}, {0, 6, 12}));
  const std::string one = WriteFile("nc", testing::NetCdfBytes({40, 41, 42}, {10, 11, 12, 13}));
  const std::string many = WriteFile(
      "nc", testing::NetCdfBytes({40, 41}, {10, 11}, {0, 6, 12, 18, 24, 30, 36, 42, 48, 54}));
  const struct {
    const char* about;
    std::string path;
    std::int32_t band;
    float southWest;  // the value read there; NaN: refused with the words
    std::string says;
  } cases[] = {
      {"no band chosen", steps, 0, NAN,
       "not a valid GDAL grid: the netCDF raster's variable z has 3 bands (time=0, time=6, "
       "time=12); choose one, 1 to 3, with --band N"},
      {"the first", steps, 1, 0, "3 (time=0, time=6, time=12); band 1 (time=0) read"},
      {"the last", steps, 3, 24, "3 (time=0, time=6, time=12); band 3 (time=12) read"},
      {"one beyond them", steps, 4, NAN,
       "not a valid GDAL grid: the netCDF raster's variable z has 3 bands (time=0, time=6, "
       "time=12), and band 4 was chosen"},
      {"ten steps, the middle ones left out", many, 0, NAN,
       "not a valid GDAL grid: the netCDF raster's variable z has 10 bands (time=0, time=6, "
       "time=12, time=18, time=24, time=30, time=36, ..., time=54); choose one, 1 to 10, with "
       "--band N"},
      {"one band, the first chosen", one, 1, 0, ""},
      {"one band, a second chosen", one, 2, NAN,
       "not a valid GDAL grid: band 2 was chosen, and the file holds one band only"},
      {"a GTX file, a second chosen",
       WriteFile("gtx", testing::GtxBytes(40, 10, 1, 1, 2, 2, {1, 2, 3, 4})), 2, NAN,
       "not a valid GTX grid: band 2 was chosen, and the file holds one band only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    GridOpenOptions options;
    options.band = c.band;
    if (std::isnan(c.southWest)) {
      const Outcome outcome = OpenQuietly(c.path, options);
      ASSERT_TRUE(outcome.error.has_value());
      EXPECT_EQ(outcome.error->Kind(), GridOpenFailure::Invalid);
      EXPECT_EQ(outcome.error->what(), c.says);
      continue;
    }
    const LoadedGrid grid = Open(c.path, options);
    EXPECT_EQ(grid.Node(1, 1), c.southWest);
    std::string bands;
    for (const auto& [key, value] : grid.Details()) {
      if (key == "bands") bands = value;
    }
    EXPECT_EQ(bands, c.says);
  }
}

}  // namespace
}  // namespace quorvel
