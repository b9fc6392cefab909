/*
 * Writes GeoTIFF fixtures through libtiff, in the sample type, tiling and georeferencing a layout
 * asks for, and hands back the finished file's bytes. The tags are set first, because libtiff
 * needs the image's shape before it takes pixel data. One row filler then serves both the tiled
 * and the strip branch, converting each value through StoreSample. The file stays at the given
 * path after the call.
 */
#include "support/geotiff_files.h"

#include <tiffio.h>

#include <cstring>
#include <stdexcept>

#include "grid_formats/geotiff_reader.h"
#include "support/temp_folder.h"

namespace quorvel::testing {

namespace {

// The copy goes through memcpy because the target is a plain byte buffer with no promise of
// alignment. Conversion to an integer type drops the fraction, so 2.7 is stored as 2, and the
// value must fit the type's range.
template <typename Sample>
void Store(double value, char* at) {
  const auto sample = static_cast<Sample>(value);
  std::memcpy(at, &sample, sizeof sample);
}

// One value as a sample of the layout's type; types no reader takes (such as
// 16-bit floats) are written as zero bytes.
void StoreSample(double value, const GeoTiffLayout& layout, char* at) {
  const bool isSigned = layout.sampleFormat == SAMPLEFORMAT_INT;
  if (layout.sampleFormat == SAMPLEFORMAT_IEEEFP && layout.bits == 32) {
    Store<float>(value, at);
  } else if (layout.sampleFormat == SAMPLEFORMAT_IEEEFP && layout.bits == 64) {
    Store<double>(value, at);
  } else if (layout.sampleFormat == SAMPLEFORMAT_IEEEFP) {
    std::memset(at, 0, layout.bits / 8u);
  } else if (layout.bits == 8) {
    isSigned ? Store<std::int8_t>(value, at) : Store<std::uint8_t>(value, at);
  } else if (layout.bits == 16) {
    isSigned ? Store<std::int16_t>(value, at) : Store<std::uint16_t>(value, at);
  } else if (layout.bits == 32) {
    isSigned ? Store<std::int32_t>(value, at) : Store<std::uint32_t>(value, at);
  } else {
    isSigned ? Store<std::int64_t>(value, at) : Store<std::uint64_t>(value, at);
  }
}

}  // namespace

std::string GeoTiffBytes(const std::string& path, double north, double west, double latStep,
                         double lonStep, std::uint32_t rows, std::uint32_t columns,
                         const std::vector<double>& valuesFromNorth, const GeoTiffLayout& layout) {
  // libtiff refuses to set a tag it has no definition for, so the GeoTIFF and GDAL tags are
  // registered before the file is opened.
  RegisterGeoTiffTags();
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) throw std::runtime_error("cannot write " + path);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, columns);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, rows);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.bands);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
  // A transformation wins over placed: the tie point and scale are then left out. With neither,
  // the file carries no position at all.
  if (!layout.transformation.empty()) {
    TIFFSetField(tiff, geotiff_tag::Transformation,
                 static_cast<std::uint16_t>(layout.transformation.size()),
                 layout.transformation.data());
  } else if (layout.placed) {
    const double scale[3] = {lonStep, latStep, 0};
    // The first three numbers are a raster position, the last three the place it maps to, x before
    // y: column 0, row 0 lies at (west, north).
    const double tie[6] = {0, 0, 0, west, north, 0};
    TIFFSetField(tiff, geotiff_tag::PixelScale, 3, scale);
    TIFFSetField(tiff, geotiff_tag::TiePoint, 6, tie);
  }
  // The first four numbers are the directory's version, its revision 1.0 and the count of keys, 3.
  // Each key then takes four: its id, 0 for a value held in the entry itself, a count of 1, and
  // the value. That makes 4 + 3 * 4 = 16 numbers, the length passed below; a further key must
  // raise both counts.
  const std::uint16_t keys[] = {1,
                                1,
                                0,
                                3,
                                geokey::ModelType,
                                0,
                                1,
                                layout.modelType,
                                geokey::RasterType,
                                0,
                                1,
                                static_cast<std::uint16_t>(layout.pixelIsPoint ? 2 : 1),
                                geokey::AngularUnits,
                                0,
                                1,
                                geokey::AngularDegree};
  TIFFSetField(tiff, geotiff_tag::GeoKeyDirectory, 16, keys);
  if (layout.noData != nullptr) TIFFSetField(tiff, geotiff_tag::GdalNoData, layout.noData);
  if (layout.gdalMetadata != nullptr) {
    TIFFSetField(tiff, geotiff_tag::GdalMetadata, layout.gdalMetadata);
  }

  // The bytes of one pixel with its bands together: 2 bands of 32 bits make 8.
  const std::size_t sampleBytes = layout.bits / 8u * layout.bands;
  auto sampleRow = [&](std::uint32_t r, std::uint32_t c0, std::uint32_t count, char* out) {
    for (std::uint32_t c = 0; c < count; ++c) {
      // Tiles at the south and east edges reach past the image, and the excess is filled with
      // zeros. With 20 columns and a side of 16, the second tile takes columns 16 to 19 and then
      // 12 zeros. Every band gets the same value.
      const double v = r < rows && c0 + c < columns ? valuesFromNorth[r * columns + c0 + c] : 0;
      for (std::uint16_t b = 0; b < layout.bands; ++b) {
        StoreSample(v, layout, out + c * sampleBytes + b * (layout.bits / 8u));
      }
    }
  };
  if (layout.tiled) {
    const std::uint32_t side = layout.tileSide;
    // TIFF tile sides are multiples of 16, and libtiff refuses others when writing.
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, side);
    std::string tile(side * side * sampleBytes, '\0');
    for (std::uint32_t y = 0; y < rows; y += side) {
      for (std::uint32_t x = 0; x < columns; x += side) {
        for (std::uint32_t r = 0; r < side; ++r)
          sampleRow(y + r, x, side, tile.data() + r * side * sampleBytes);
        // An edge tile is written at its full size too, since TIFF stores no partial tiles.
        // TIFFComputeTile turns the pixel position into the tile's index.
        TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, x, y, 0, 0), tile.data(),
                             static_cast<tmsize_t>(tile.size()));
      }
    }
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
    std::string row(columns * sampleBytes, '\0');
    for (std::uint32_t r = 0; r < rows; ++r) {
      sampleRow(r, 0, columns, row.data());
      // Rows go out from the top down, as compressed strips can only be written in sequence.
      TIFFWriteScanline(tiff, row.data(), r, 0);
    }
  }
  // Closing flushes the remaining data and writes the directory, so the file can be read back only
  // after this.
  TIFFClose(tiff);
  return ReadWholeFile(path);
}

}  // namespace quorvel::testing
