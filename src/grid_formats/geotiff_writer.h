#pragma once

#include "grid_formats/grid_writing.h"

namespace quorvel {

// GeoTIFF: one band of 32-bit floats, rows from the north, in tiles of
// 256 x 256 compressed by DEFLATE with the floating-point predictor; placed
// pixel-is-point by a tie point at the north-western node and the pixel
// scale, on WGS 84 (EPSG:4326) latitude and longitude; NaN for a node with
// no data, which GDAL's no-data tag names. The file is made in memory by
// libtiff and handed to the sink whole.
void WriteGeoTiff(const GridToWrite& grid, GridByteSink& sink);

}  // namespace quorvel
