// The common formats only GDAL reads, told by their first bytes: a build
// without GDAL refuses them by name instead of as files of no known format.
#include "grid_formats/gdal_only_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "grid_formats/grid_format_table.h"
#include "support/grid_fixture.h"

namespace quorvel {
namespace {

TEST(GdalOnlyFormats, AreToldByTheirFirstBytes) {
  const struct {
    std::string start;
    const char* format;  // nullptr: none of them
  } cases[] = {
      {std::string("CDF\x01\0\0\0\x05", 8), "netCDF"},
      {std::string("CDF\x02\0\0", 6), "netCDF"},
      {std::string("CDF\x05", 4), "netCDF"},
      {std::string("CDF\x03", 4), nullptr},
      {"\x89HDF\r\n\x1a\n\0\0", "HDF5 or netCDF-4"},
      {"\x89HDF", nullptr},
      {"DSAA\r\n3 2\r\n", "Surfer"},
      {"DSBB\x03\x00", "Surfer"},
      {"DSRB\x04\0\0\0", "Surfer"},
      {"ncols 3\nnrows 2\n", "ESRI ASCII"},
      {"  NCOLS\t\t3\r\n", "ESRI ASCII"},
      {"xllcorner 10\n", "ESRI ASCII"},
      {"ncolsx 3\n", nullptr},
      {"ncols", nullptr},
      {"<VRTDataset rasterXSize=\"3\">", "VRT"},
      {"GRIB\0\0", "GRIB"},
      {"EHFA_HEADER_TAG\0", "ERDAS Imagine"},
      {"EGM2008 heights\n", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    const char* told = GdalOnlyFormatOf(c.start);
    if (c.format == nullptr) {
      EXPECT_EQ(told, nullptr) << told;
    } else {
      ASSERT_NE(told, nullptr);
      EXPECT_STREQ(told, c.format);
    }
  }
}

class GdalOnlyFormatsTest : public testing::GridFixture {};

// Without GDAL such a file is refused by its format's name, saying which
// build reads it; the GDAL row is then no format the build lists.
TEST_F(GdalOnlyFormatsTest, ABuildWithoutGdalRefusesThemByName) {
  if (ReadsThroughGdal()) GTEST_SKIP() << "this build reads them through GDAL";
  for (const GridFormatRow* row : GridFormatsListed()) EXPECT_NE(row->format, GridFormat::Gdal);
  try {
    Open(WriteFile("asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n3 4\n"));
    ADD_FAILURE() << "opened";
  } catch (const GridOpenError& error) {
    EXPECT_EQ(error.Kind(), GridOpenFailure::UnknownFormat);
    EXPECT_EQ(std::string(error.what()), "an ESRI ASCII grid: this build reads only " +
                                             OwnGridFormatNames() +
                                             " grids; the Linux build reads it through GDAL");
  }
}

}  // namespace
}  // namespace quorvel
