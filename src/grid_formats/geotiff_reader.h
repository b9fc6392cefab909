#pragma once

#include <string_view>

#include "grid_formats/byte_source.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// GeoTIFF: one band of 8-, 16- or 32-bit integers or 32- or 64-bit floats,
// tiled or in strips, compressed as libtiff reads, on geographic coordinates
// given by a tie point and a pixel scale, pixel-is-area or pixel-is-point,
// with GDAL's no-data tag (compared with the samples as stored) and GDAL's
// scale and offset of the band (value = stored x scale + offset). Rows run
// from north to south in the file.
GridImage ReadGeoTiff(std::string_view bytes);
// The same, reading the file where it lies: no copy of it beside the values.
GridImage ReadGeoTiff(RandomAccessBytes& source);

// Makes libtiff know the GeoTIFF and GDAL tags, for reading and writing them.
void RegisterGeoTiffTags();

// A TIFF or BigTIFF file, told by its first bytes.
bool LooksLikeGeoTiff(std::string_view start);

// The tags' numbers.
namespace geotiff_tag {
inline constexpr unsigned PixelScale = 33550;
inline constexpr unsigned TiePoint = 33922;
inline constexpr unsigned Transformation = 34264;
inline constexpr unsigned GeoKeyDirectory = 34735;
inline constexpr unsigned GeoDoubleParams = 34736;
inline constexpr unsigned GdalMetadata = 42112;
inline constexpr unsigned GdalNoData = 42113;
}  // namespace geotiff_tag

// The geokeys the reader looks at, and their values.
namespace geokey {
inline constexpr unsigned ModelType = 1024;
inline constexpr unsigned RasterType = 1025;
inline constexpr unsigned GeographicType = 2048;
inline constexpr unsigned PrimeMeridian = 2051;
inline constexpr unsigned AngularUnits = 2054;
inline constexpr unsigned PrimeMeridianLongitude = 2061;
inline constexpr unsigned Greenwich = 8901;
inline constexpr unsigned ModelTypeGeographic = 2;
inline constexpr unsigned RasterPixelIsArea = 1;
inline constexpr unsigned RasterPixelIsPoint = 2;
inline constexpr unsigned AngularDegree = 9102;
}  // namespace geokey

}  // namespace quorvel
