#include "grid_formats/geotiff_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "grid/interpolate.h"
#include "support/geotiff_files.h"
#include "support/grid_refusal.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::GeoTiffBytes;
using testing::GeoTiffLayout;

// 20 rows by 37 columns, more than one tile or strip in each direction, with
// a value that tells every node apart and -9999 at one node.
constexpr std::uint32_t Rows = 20, Columns = 37;
std::vector<float> ValuesFromNorth() {
  std::vector<float> values(Rows * Columns);
  for (std::uint32_t r = 0; r < Rows; ++r) {
    for (std::uint32_t c = 0; c < Columns; ++c) values[r * Columns + c] = r * 100.0f + c * 0.25f;
  }
  values[3 * Columns + 5] = -9999;
  return values;
}

TEST(GeoTiffReader, ReadsEveryLayoutToTheSameGrid) {
  testing::TempFolder folder;
  const struct {
    const char* name;
    GeoTiffLayout layout;
  } cases[] = {
      {"strips of one row", {}},
      {"strips of 7 rows, LZW", {.rowsPerStrip = 7, .compression = 5}},
      {"tiles of 16, deflate", {.tiled = true, .compression = 8}},
      {"tiles of 32, no compression", {.tiled = true, .tileSide = 32}},
  };
  for (const auto& c : cases) {
    GeoTiffLayout layout = c.layout;
    layout.noData = "-9999";
    const GridImage image = ReadGeoTiff(GeoTiffBytes(folder.File("grid.tif"), 50, -5, 0.5, 0.25,
                                                     Rows, Columns, ValuesFromNorth(), layout));
    SCOPED_TRACE(c.name);
    EXPECT_EQ(image.format, GridFormat::GeoTiff);
    ASSERT_EQ(image.rows, 20);
    ASSERT_EQ(image.columns, 37);
    // Pixel is area: the nodes lie at the pixels' centres.
    EXPECT_EQ(image.west, -5 + 0.125);
    EXPECT_EQ(image.south, 50 - 0.25 - 19 * 0.5);
    EXPECT_EQ(image.latStep, 0.5);
    EXPECT_EQ(image.lonStep, 0.25);
    // Rows from the south: the image's last row first.
    const std::vector<float> north = ValuesFromNorth();
    for (std::uint32_t r = 0; r < Rows; ++r) {
      for (std::uint32_t c2 = 0; c2 < Columns; ++c2) {
        const float v = image.values[(Rows - 1 - r) * Columns + c2];
        if (r == 3 && c2 == 5) {
          EXPECT_TRUE(std::isnan(v));
        } else {
          ASSERT_EQ(v, north[r * Columns + c2]) << r << " " << c2;
        }
      }
    }
  }
}

TEST(GeoTiffReader, PixelIsPointPutsTheNodeAtTheTiePoint) {
  testing::TempFolder folder;
  const GridImage image =
      ReadGeoTiff(GeoTiffBytes(folder.File("grid.tif"), 50, -5, 0.5, 0.25, Rows, Columns,
                               ValuesFromNorth(), {.pixelIsPoint = true}));
  EXPECT_EQ(image.west, -5);
  EXPECT_EQ(image.south, 50 - 19 * 0.5);
  // Without a no-data tag, -9999 is a value.
  EXPECT_EQ(image.values[(Rows - 1 - 3) * Columns + 5], -9999);
}

// The file with its first strip's compressed bytes overwritten (libtiff
// writes the strips before the directory).
std::string Corrupted(std::string bytes) {
  for (std::size_t k = 8; k < 40; ++k) bytes[k] = '\xFF';
  return bytes;
}

TEST(GeoTiffReader, RefusesWhatItDoesNotSupportOrCannotRead) {
  testing::TempFolder folder;
  const std::string path = folder.File("grid.tif");
  const std::string whole = GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(),
                                         {.rowsPerStrip = 4, .compression = 8});
  const struct {
    std::string bytes;
    const char* says;
  } cases[] = {
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(), {.bands = 2}),
       "2 bands"},
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(), {.bits = 16}),
       "16-bit integers"},
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(), {.modelType = 1}),
       "GTModelTypeGeoKey is 1"},
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(), {.placed = false}),
       "no ModelTiepoint and ModelPixelScale"},
      {GeoTiffBytes(path, 95, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(), {}),
       "beyond the poles"},
      {Corrupted(whole), "cannot be read whole"},
      {whole.substr(0, whole.size() / 2), "not a readable TIFF file"},
      {whole.substr(0, 6), "not a readable TIFF file"},
  };
  for (const auto& c : cases) testing::ExpectRefusal(ReadGeoTiff, c.bytes, c.says);
}

using GeoTiffCommandTest = testing::ProgramFixture;

TEST_F(GeoTiffCommandTest, LoadsThroughSelectGridWithItsNoData) {
  const std::string tiff = folder.File("grid.tif");
  GeoTiffBytes(tiff, 46, 10, 0.5, 0.5, 2, 4, {1, 2, 3, 4, 5, 6, 7, -1},
               {.tiled = true, .compression = 8, .noData = "-1"});
  ASSERT_TRUE(SelectGrid(tiff));
  EXPECT_EQ(state->Grid.Format(), GridFormat::GeoTiff);
  EXPECT_EQ(At(45.5f, 10.5f), 3.5f);
  EXPECT_EQ(state->Grid.ValueAt(45.25f, 11.6f).kind, GridValue::Kind::NoData);
}

}  // namespace
}  // namespace quorvel
