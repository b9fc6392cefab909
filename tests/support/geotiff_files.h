#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::testing {

// How a GeoTIFF fixture is written.
struct GeoTiffLayout {
  bool tiled = false;
  std::uint32_t tileSide = 16;  // tiles of tileSide x tileSide
  std::uint32_t rowsPerStrip = 1;
  std::uint16_t compression = 1;  // COMPRESSION_NONE; 5 LZW, 8 deflate
  bool pixelIsPoint = false;
  const char* noData = nullptr;  // GDAL's no-data tag, or none
  std::uint16_t modelType = 2;   // geographic
  std::uint16_t bands = 1;
  std::uint16_t sampleFormat = 3;  // SAMPLEFORMAT_IEEEFP; 1 unsigned, 2 signed integers
  std::uint16_t bits = 32;
  const char* gdalMetadata = nullptr;  // GDAL's metadata tag (XML text), or none
  bool placed = true;                  // tie point and pixel scale present
  // When given, a ModelTransformation tag of these 16 numbers instead of the
  // tie point and pixel scale.
  std::vector<double> transformation = {};
};

// Writes a GeoTIFF of rows x columns samples, image rows from the north
// (values in that order, each converted to the sample type), whose upper-left
// corner (pixel-is-area) or node (pixel-is-point) lies at (north, west); a
// negative latStep is written as is, a pixel scale that says the rows run
// north. Returns the file's bytes.
std::string GeoTiffBytes(const std::string& path, double north, double west, double latStep,
                         double lonStep, std::uint32_t rows, std::uint32_t columns,
                         const std::vector<double>& valuesFromNorth, const GeoTiffLayout& layout);

}  // namespace quorvel::testing
