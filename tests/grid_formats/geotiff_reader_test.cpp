#include "grid_formats/geotiff_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "grid/interpolate.h"
#include "grid/open_grid.h"
#include "os/parallel_bands.h"
#include "support/geotiff_files.h"
#include "support/grid_refusal.h"
#include "support/program_fixture.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel {
namespace {

using testing::GeoTiffBytes;
using testing::GeoTiffLayout;

// 20 rows by 37 columns, more than one tile or strip in each direction, with
// a value that tells every node apart and -9999 at one node.
constexpr std::uint32_t Rows = 20, Columns = 37;
std::vector<double> ValuesFromNorth() {
  std::vector<double> values(Rows * Columns);
  for (std::uint32_t r = 0; r < Rows; ++r) {
    for (std::uint32_t c = 0; c < Columns; ++c) values[r * Columns + c] = r * 100.0 + c * 0.25;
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
    const std::vector<double> north = ValuesFromNorth();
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

// GDAL's metadata text as gdal_translate -a_scale 2 -a_offset 10 writes it.
constexpr const char* ScaleTwoOffsetTen =
    "<GDALMetadata>\n"
    "  <Item name=\"OFFSET\" sample=\"0\" role=\"offset\">10</Item>\n"
    "  <Item name=\"SCALE\" sample=\"0\" role=\"scale\">2</Item>\n"
    "</GDALMetadata>\n";

TEST(GeoTiffReader, ReadsEachSampleTypeAsStoredTimesScalePlusOffset) {
  testing::TempFolder folder;
  constexpr float NoData = NAN;
  // Three columns by two rows, from the north.
  const struct {
    const char* name;
    GeoTiffLayout layout;
    std::vector<double> stored;
    std::vector<float> values;
  } cases[] = {
      // The no-data value is the stored -32768, not the value -32768 that
      // -16389 scales to.
      {"int16, scale and offset, no data, tiles",
       {.tiled = true,
        .compression = 8,
        .noData = "-32768",
        .sampleFormat = 2,
        .bits = 16,
        .gdalMetadata = ScaleTwoOffsetTen},
       {-32768, -16389, 32767, -1, 0, 7},
       {NoData, -32768, 65544, 8, 10, 24}},
      // Attributes in any order and quotes; items of the dataset and of other
      // bands say nothing about band 1.
      {"uint8 above 127, no data, offset only",
       {.rowsPerStrip = 2,
        .compression = 5,
        .noData = "255",
        .sampleFormat = 1,
        .bits = 8,
        .gdalMetadata = "<GDALMetadata><Item name=\"SCALE\">7</Item>"
                        "<Item name=\"SCALE\" sample=\"1\" role=\"scale\">100</Item>"
                        "<Item role='offset' sample='0' name='OFFSET' >-0.5</Item>"
                        "<Item name=\"UNITTYPE\" sample=\"0\" role=\"unittype\"/>"
                        "</GDALMetadata>"},
       {0, 128, 255, 254, 1, 200},
       {-0.5, 127.5, NoData, 253.5, 0.5, 199.5}},
      // Computed in double and rounded once: 16777217 + 0.5 is 16777218 as a
      // float, where the float of 16777217 plus 0.5 would be 16777216.
      {"int32, offset of a half",
       {.tiled = true,
        .sampleFormat = 2,
        .gdalMetadata = "<Item role=\"offset\" sample=\"0\"> 0.5 </Item>"},
       {16777217, -2000000000, 2147483647, -2147483648.0, 0, -3},
       {16777218, -2000000000, 2147483648.0f, -2147483648.0f, 0.5, -2.5}},
      {"uint32 beyond the signed range",
       {.sampleFormat = 1},
       {4294967295.0, 2147483648.0, 0, 1, 16777217, 3},
       {4294967296.0f, 2147483648.0f, 0, 1, 16777216, 3}},
      // The no-data text is the double it says, not the float nearest it.
      {"float64, no data",
       {.rowsPerStrip = 2, .compression = 8, .noData = "-99999.123456789", .bits = 64},
       {0.1, -99999.123456789, static_cast<float>(-99999.123456789), 1e-300, -1234567.891, 1e30},
       {0.1f, NoData, static_cast<float>(-99999.123456789), 0, -1234567.875f, 1e30f}},
      // A float file's no-data text is the float nearest it, compared before
      // scaling.
      {"float32, scale and offset, no data",
       {.noData = "-88.8888", .gdalMetadata = ScaleTwoOffsetTen},
       {0.5, -88.8888, -49.25, 1000.125, -5, 0.375},
       {11, NoData, -88.5, 2010.25, 0, 10.75}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GridImage image = ReadGeoTiff(
        GeoTiffBytes(folder.File("grid.tif"), 50, -5, 0.5, 0.25, 2, 3, c.stored, c.layout));
    ASSERT_EQ(image.values.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
      // Image row 0 is the northern one, the grid's last.
      const float value = image.values[(1 - k / 3) * 3 + k % 3];
      if (std::isnan(c.values[k])) {
        EXPECT_TRUE(std::isnan(value)) << k << ": " << value;
      } else {
        EXPECT_EQ(value, c.values[k]) << k;
      }
    }
  }
}

// The file with its first strip's compressed bytes overwritten (libtiff
// writes the strips before the directory).
std::string Corrupted(std::string bytes) {
  for (std::size_t k = 8; k < 40; ++k) bytes[k] = '\xFF';
  return bytes;
}

// The file with its Compression tag (little-endian, inline) saying this
// scheme, its strips left as they are.
std::string WithCompression(std::string bytes, std::uint16_t scheme) {
  const std::string entry("\x03\x01\x03\x00\x01\x00\x00\x00", 8);
  const std::size_t at = bytes.find(entry);
  if (at == std::string::npos) throw std::logic_error("no Compression tag in the fixture");
  bytes[at + 8] = static_cast<char>(scheme & 0xFF);
  bytes[at + 9] = static_cast<char>(scheme >> 8);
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
       "the samples are 16-bit floats"},
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(),
                    {.sampleFormat = 2, .bits = 64}),
       "the samples are 64-bit signed integers"},
      {GeoTiffBytes(
           path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(),
           {.gdalMetadata = "<Item name=\"SCALE\" sample=\"0\" role=\"scale\">2,5</Item>"}),
       "the scale of band 1 in the GDAL metadata tag is not a number: \"2,5\""},
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(),
                    {.gdalMetadata = "<Item sample=\"0\" role=\"offset\">1</Item>"
                                     "<Item sample=\"0\" role=\"scale\">2"}),
       "malformed <Item> element"},
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns,
                    std::vector<double>(Rows * Columns, 1e39), {.bits = 64}),
       "beyond the range of 32-bit floats"},
      // Rows that run north: a negative pixel height, or GDAL's way of
      // writing it, a ModelTransformation with a positive one.
      {GeoTiffBytes(path, 40, -5, -0.5, 0.25, Rows, Columns, ValuesFromNorth(), {}),
       "the grid is stored south-up"},
      {GeoTiffBytes(path, 0, 0, 0, 0, Rows, Columns, ValuesFromNorth(),
                    {.transformation = {0.25, 0, 0, -5, 0, 0.5, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1}}),
       "the grid is stored south-up"},
      {GeoTiffBytes(
           path, 0, 0, 0, 0, Rows, Columns, ValuesFromNorth(),
           {.transformation = {0.25, 0.01, 0, -5, 0.02, -0.5, 0, 50, 0, 0, 0, 0, 0, 0, 0, 1}}),
       "the grid is rotated or sheared"},
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(), {.modelType = 1}),
       "GTModelTypeGeoKey is 1"},
      {GeoTiffBytes(path, 50, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(), {.placed = false}),
       "no ModelTiepoint and ModelPixelScale"},
      {GeoTiffBytes(path, 95, -5, 0.5, 0.25, Rows, Columns, ValuesFromNorth(), {}),
       "beyond the poles"},
      {Corrupted(whole), "cannot be read whole"},
      // A codec libtiff has not (JPEG 2000 as one maker stores it).
      {WithCompression(whole, 34712), "the grid's compression, scheme 34712, is one this build"},
      {whole.substr(0, whole.size() / 2), "not a readable TIFF file"},
      {whole.substr(0, 6), "not a readable TIFF file"},
  };
  for (const auto& c : cases) testing::ExpectRefusal(ReadGeoTiff, c.bytes, c.says);
}

// Two files GDAL writes: a sparse one (SPARSE_OK=TRUE, tiles with no data
// never written) reads its missing tiles as no data; one cut short is
// refused before the memory its image would take, naming the tile past the
// end.
TEST(GeoTiffReader, SparseTilesHaveNoDataAndAFileCutShortIsRefusedFirst) {
  if (std::system("command -v gdal_create >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "gdal_create (gdal-bin) is not installed";
  }
  testing::TempFolder folder;
  const std::string sparse = folder.File("sparse.tif");
  ASSERT_EQ(std::system(("gdal_create -q -of GTiff -co SPARSE_OK=TRUE -co TILED=YES "
                         "-outsize 512 256 -ot Float32 -a_srs EPSG:4326 -a_ullr 0 50 20 40 "
                         "-a_nodata -9999 " +
                         sparse)
                            .c_str()),
            0);
  const GridImage image = ReadGeoTiff(testing::ReadWholeFile(sparse));
  ASSERT_EQ(image.values.size(), 512u * 256u);
  for (const float v : image.values) ASSERT_TRUE(std::isnan(v));

  // EGM96 in 256 x 256 tiles, cut in the middle: refused naming the first
  // tile past the end, before the memory of its values is asked for (a
  // limit below it does not answer first).
  const std::string egm96 = "/usr/share/proj/egm96_15.gtx";
  if (std::system(("test -f " + egm96).c_str()) != 0) return;
  const std::string tiled = folder.File("tiled.tif");
  ASSERT_EQ(std::system(("gdal_translate -q -co TILED=YES " + egm96 + " " + tiled).c_str()), 0);
  const std::string whole = testing::ReadWholeFile(tiled);
  const std::string cut = folder.Write("cut.tif", whole.substr(0, whole.size() / 2));
  GridOpenOptions limited;
  limited.memoryLimit = 1 << 20;
  try {
    OpenGrid(cut, limited);
    ADD_FAILURE() << "opened";
  } catch (const GridOpenError& error) {
    EXPECT_EQ(error.Kind(), GridOpenFailure::Invalid);
    EXPECT_NE(std::string(error.what()).find("the file is cut short: its tile "), std::string::npos)
        << error.what();
  }
}

using GeoTiffCommandTest = testing::ProgramFixture;

TEST_F(GeoTiffCommandTest, LoadsThroughSelectGridWithItsNoData) {
  const std::string tiff = folder.File("grid.tif");
  GeoTiffBytes(tiff, 46, 10, 0.5, 0.5, 2, 4, {1, 2, 3, 4, 5, 6, 7, -1},
               {.tiled = true, .compression = 8, .noData = "-1"});
  ASSERT_TRUE(SelectGrid(tiff));
  EXPECT_EQ(state->Grid.Loaded.Format(), GridFormat::GeoTiff);
  EXPECT_EQ(At(45.5f, 10.5f), 3.5f);
  EXPECT_EQ(state->Grid.Loaded.ValueAt(45.25f, 11.6f).kind, GridValue::Kind::NoData);
}

// A byte source whose reads fail, with the system's code for a disk error,
// on any thread but the one that made it, past the file's first bytes: as
// a disk that fails under the tiles a worker decodes.
class FailingOnWorkers : public RandomAccessBytes {
 public:
  explicit FailingOnWorkers(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() override { return bytes_.Size(); }
  std::size_t ReadAt(std::uint64_t offset, char* destination, std::size_t size) override {
    if (std::this_thread::get_id() != maker_ && offset >= 4096) {
      RecordIoCode(EioCode, EIO);
      return 0;
    }
    return bytes_.ReadAt(offset, destination, size);
  }
  // The system's code for EIO, as the file layer records it.
  static constexpr std::int32_t EioCode = 1117;

 private:
  MemoryRandomAccess bytes_;
  const std::thread::id maker_ = std::this_thread::get_id();
};

// A read that fails on a worker thread is told as the read error it is, on
// the caller's thread, not as a file that is no valid GeoTIFF.
TEST(GeoTiffReader, AReadThatFailsOnAWorkerIsTheReadError) {
  if (Cores() < 2) GTEST_SKIP() << "one core: no worker decodes tiles";
  testing::TempFolder folder;
  constexpr std::uint32_t Side = 1600;  // enough pixels to be read on several threads
  const std::string bytes = GeoTiffBytes(folder.File("large.tif"), 80, 0, 0.05, 0.05, Side, Side,
                                         std::vector<double>(std::size_t{Side} * Side, 1.5),
                                         {.tiled = true, .tileSide = 256});
  FailingOnWorkers source(bytes);
  ClearPendingIoCode();
  try {
    ReadGeoTiff(source);
    FAIL() << "read whole";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.Code(), FailingOnWorkers::EioCode);
  }
  // Nothing is left pending on the caller's thread.
  EXPECT_EQ(PendingIoCode(), 0);
}

}  // namespace
}  // namespace quorvel
