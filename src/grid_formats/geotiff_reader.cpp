#include "grid_formats/geotiff_reader.h"

#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quorvel {

namespace {

// ---- libtiff over bytes in memory -------------------------------------------

struct MemoryFile {
  std::string_view bytes;
  toff_t offset = 0;
};

tsize_t ReadProc(thandle_t handle, tdata_t destination, tsize_t size) {
  auto& file = *static_cast<MemoryFile*>(handle);
  if (size <= 0 || file.offset >= file.bytes.size()) return 0;
  const auto n = std::min<toff_t>(static_cast<toff_t>(size), file.bytes.size() - file.offset);
  std::memcpy(destination, file.bytes.data() + file.offset, n);
  file.offset += n;
  return static_cast<tsize_t>(n);
}
tsize_t WriteProc(thandle_t, tdata_t, tsize_t) { return -1; }
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto& file = *static_cast<MemoryFile*>(handle);
  const toff_t base = whence == SEEK_CUR ? file.offset : whence == SEEK_END ? file.bytes.size() : 0;
  file.offset = base + offset;
  return file.offset;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

// libtiff reports through handlers for the whole process; the first error of
// the read on this thread is kept for its message, warnings are dropped.
thread_local std::string tiffError;
void KeepError(const char* module, const char* format, va_list args) {
  if (!tiffError.empty()) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  tiffError = module != nullptr && *module != '\0' ? std::string(module) + ": " + text : text;
}
void DropWarning(const char*, const char*, va_list) {}

TIFFExtendProc previousExtender = nullptr;
void ExtendTags(TIFF* tiff) {
  static const TIFFFieldInfo fields[] = {
      {geotiff_tag::PixelScale, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("ModelPixelScale")},
      {geotiff_tag::TiePoint, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("ModelTiepoint")},
      {geotiff_tag::Transformation, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("ModelTransformation")},
      {geotiff_tag::GeoKeyDirectory, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("GeoKeyDirectory")},
      {geotiff_tag::GdalNoData, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0,
       const_cast<char*>("GDALNoDataValue")},
  };
  TIFFMergeFieldInfo(tiff, fields, sizeof fields / sizeof fields[0]);
  if (previousExtender != nullptr) previousExtender(tiff);
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

[[noreturn]] void Fail(const std::string& what) {
  std::string message = what;
  if (!tiffError.empty()) message += " (" + tiffError + ")";
  throw GridFormatError(message);
}

template <typename T>
T Field(TIFF* tiff, ttag_t tag, T fallback) {
  T value = fallback;
  if (TIFFGetFieldDefaulted(tiff, tag, &value) != 1) return fallback;
  return value;
}

// A tag of counted doubles, or an empty view.
std::pair<const double*, std::uint16_t> Doubles(TIFF* tiff, ttag_t tag) {
  std::uint16_t count = 0;
  double* values = nullptr;
  if (TIFFGetField(tiff, tag, &count, &values) != 1 || values == nullptr) return {nullptr, 0};
  return {values, count};
}

std::map<unsigned, unsigned> GeoKeys(TIFF* tiff) {
  std::map<unsigned, unsigned> keys;
  std::uint16_t count = 0;
  std::uint16_t* words = nullptr;
  if (TIFFGetField(tiff, geotiff_tag::GeoKeyDirectory, &count, &words) != 1 || words == nullptr) {
    return keys;
  }
  // A header of four words, then four words a key: id, location, count,
  // value; location 0 holds the value itself.
  if (count < 4) Fail("the GeoKeyDirectory tag is too short");
  const unsigned number = words[3];
  if (4 + 4 * static_cast<std::size_t>(number) > count)
    Fail("the GeoKeyDirectory tag is cut short");
  for (unsigned k = 0; k < number; ++k) {
    const std::uint16_t* key = words + 4 + 4 * k;
    if (key[1] == 0) keys[key[0]] = key[3];
  }
  return keys;
}

void CheckSampleLayout(TIFF* tiff) {
  const auto samples = Field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  const auto bits = Field<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  const auto format = Field<std::uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
  if (samples != 1) {
    Fail("the image has " + std::to_string(samples) + " bands; only single-band grids are read");
  }
  if (bits != 32 || format != SAMPLEFORMAT_IEEEFP) {
    Fail("the samples are " + std::to_string(bits) + "-bit " +
         (format == SAMPLEFORMAT_IEEEFP ? "floats" : "integers") + "; only 32-bit floats are read");
  }
}

void CheckGeoKeys(const std::map<unsigned, unsigned>& keys, bool& pixelIsPoint) {
  if (const auto it = keys.find(geokey::ModelType);
      it != keys.end() && it->second != geokey::ModelTypeGeographic) {
    Fail("GTModelTypeGeoKey is " + std::to_string(it->second) +
         "; only geographic (latitude/longitude) grids are read, not projected ones");
  }
  if (const auto it = keys.find(geokey::AngularUnits);
      it != keys.end() && it->second != geokey::AngularDegree) {
    Fail("GeogAngularUnitsGeoKey is " + std::to_string(it->second) + "; only degrees are read");
  }
  pixelIsPoint = false;
  if (const auto it = keys.find(geokey::RasterType); it != keys.end()) {
    if (it->second == geokey::RasterPixelIsPoint) {
      pixelIsPoint = true;
    } else if (it->second != geokey::RasterPixelIsArea) {
      Fail("GTRasterTypeGeoKey is " + std::to_string(it->second));
    }
  }
}

// The values of rows from north to south, in image order, into the image's
// rows from the south.
void ReadSamples(TIFF* tiff, GridImage& image) {
  const auto width = static_cast<std::uint32_t>(image.columns);
  const auto height = static_cast<std::uint32_t>(image.rows);
  auto put = [&image, height](std::uint32_t imageRow, std::uint32_t column, float v) {
    image.At(static_cast<std::int32_t>(height - 1 - imageRow), static_cast<std::int32_t>(column)) =
        v;
  };
  if (TIFFIsTiled(tiff)) {
    const auto tileWidth = Field<std::uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0);
    const auto tileHeight = Field<std::uint32_t>(tiff, TIFFTAG_TILELENGTH, 0);
    // Tiles larger than a grid of the store's size hold nothing a grid needs.
    if (tileWidth == 0 || tileHeight == 0 ||
        static_cast<std::uint64_t>(tileWidth) * tileHeight >
            std::uint64_t{LargestGridSide} * LargestGridSide) {
      Fail("the tiles are " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
           " pixels");
    }
    std::vector<float> tile(static_cast<std::size_t>(tileWidth) * tileHeight);
    for (std::uint32_t y = 0; y < height; y += tileHeight) {
      for (std::uint32_t x = 0; x < width; x += tileWidth) {
        const tmsize_t bytes = static_cast<tmsize_t>(tile.size() * sizeof(float));
        if (TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, x, y, 0, 0), tile.data(), bytes) <
            bytes) {
          Fail("the tile at row " + std::to_string(y) + ", column " + std::to_string(x) +
               " cannot be read whole");
        }
        for (std::uint32_t r = 0; r < tileHeight && y + r < height; ++r) {
          for (std::uint32_t c = 0; c < tileWidth && x + c < width; ++c) {
            put(y + r, x + c, tile[static_cast<std::size_t>(r) * tileWidth + c]);
          }
        }
      }
    }
    return;
  }
  const auto rowsPerStrip =
      std::min(Field<std::uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP, height), height);
  if (rowsPerStrip == 0) Fail("the strips have no rows");
  std::vector<float> strip(static_cast<std::size_t>(rowsPerStrip) * width);
  for (std::uint32_t y = 0; y < height; y += rowsPerStrip) {
    const std::uint32_t rows = std::min(rowsPerStrip, height - y);
    const tmsize_t bytes = static_cast<tmsize_t>(rows) * width * sizeof(float);
    const tmsize_t got =
        TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y, 0), strip.data(), bytes);
    if (got < bytes) Fail("the strip at row " + std::to_string(y) + " cannot be read whole");
    for (std::uint32_t r = 0; r < rows; ++r) {
      for (std::uint32_t c = 0; c < width; ++c)
        put(y + r, c, strip[static_cast<std::size_t>(r) * width + c]);
    }
  }
}

}  // namespace

void RegisterGeoTiffTags() {
  static std::once_flag once;
  std::call_once(once, [] { previousExtender = TIFFSetTagExtender(ExtendTags); });
}

GridImage ReadGeoTiff(std::string_view bytes) {
  RegisterGeoTiffTags();
  TIFFSetErrorHandler(KeepError);
  TIFFSetWarningHandler(DropWarning);
  tiffError.clear();
  MemoryFile file{bytes};
  const TiffHandle tiff(TIFFClientOpen("grid", "rm", &file, ReadProc, WriteProc, SeekProc,
                                       CloseProc, SizeProc, MapProc, UnmapProc));
  if (!tiff) Fail("not a readable TIFF file");
  TIFF* t = tiff.get();
  CheckSampleLayout(t);

  GridImage image;
  image.format = GridFormat::GeoTiff;
  const auto width = Field<std::uint32_t>(t, TIFFTAG_IMAGEWIDTH, 0);
  const auto height = Field<std::uint32_t>(t, TIFFTAG_IMAGELENGTH, 0);
  if (width > 1000000 || height > 1000000) Fail("the image is larger than any grid read here");
  image.columns = static_cast<std::int32_t>(width);
  image.rows = static_cast<std::int32_t>(height);

  bool pixelIsPoint = false;
  CheckGeoKeys(GeoKeys(t), pixelIsPoint);
  const auto [scale, scaleCount] = Doubles(t, geotiff_tag::PixelScale);
  const auto [tie, tieCount] = Doubles(t, geotiff_tag::TiePoint);
  if (scale == nullptr || tie == nullptr) {
    Fail(Doubles(t, geotiff_tag::Transformation).first != nullptr
             ? "the grid is placed by a ModelTransformation tag; only a tie point and a pixel "
               "scale are read"
             : "the file has no ModelTiepoint and ModelPixelScale tags that place the grid");
  }
  if (scaleCount < 2 || tieCount < 6) Fail("the ModelTiepoint or ModelPixelScale tag is too short");
  if (tieCount > 6) Fail("the file has several tie points; only one is read");
  // The tie point places raster position (i, j) at (x, y); pixel centres lie
  // half a pixel in from their corners when a pixel is an area.
  const double shift = pixelIsPoint ? 0.0 : 0.5;
  image.lonStep = scale[0];
  image.latStep = scale[1];
  image.west = tie[3] + (shift - tie[0]) * scale[0];
  const double north = tie[4] - (shift - tie[1]) * scale[1];
  image.south = north - (image.rows - 1) * scale[1];
  CheckPlacement(image);
  if (image.tooLarge) return image;

  float noData = std::nanf("");
  bool hasNoData = false;
  char* noDataText = nullptr;
  if (TIFFGetField(t, geotiff_tag::GdalNoData, &noDataText) == 1 && noDataText != nullptr) {
    char* end = nullptr;
    noData = std::strtof(noDataText, &end);
    if (end == noDataText) Fail(std::string("the GDAL no-data tag is not a number: ") + noDataText);
    hasNoData = true;
  }
  image.values.resize(static_cast<std::size_t>(width) * height);
  ReadSamples(t, image);
  for (float& v : image.values) {
    if (hasNoData && v == noData) v = std::nanf("");
    if (std::isinf(v)) Fail("the grid holds an infinite value");
  }
  return image;
}

}  // namespace quorvel
