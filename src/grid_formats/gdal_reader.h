#pragma once

#include <string_view>

#include "grid_formats/grid_file_reading.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// Any raster GDAL opens whose CRS is geographic in degrees, or that has no
// CRS and whose nodes lie at latitudes and longitudes: band 1, north up and
// not rotated, its nodes at the pixels' centres (GDAL's geotransform places
// the pixels' corners; a pixel-is-point file's is already shifted so that its
// points are the centres), rows turned to run from the south, GDAL's no-data
// value (compared with the values as stored) as NaN, and GDAL's scale and
// offset applied as gdalinfo shows them (value = stored x scale + offset).
//
// GDAL opens a regular file by its path, and anything else (the standard
// input, a pipe) from its bytes read whole. A file GDAL opens no raster in is
// refused as a file of no known format (GridFileUnclaimed); GDAL's own
// messages never reach the standard error, only the refusals' words. A
// raster GDAL reads with errors or warnings is refused with them
// (GridFormatError), and so is a netCDF classic or ESRI ASCII file cut short,
// which GDAL reads as zeros without a word. GDAL's library is loaded the
// first time a file comes here (gdal_library.h).
GridImage ReadGdalRaster(GridFileReading& file);

// The GDAL row is asked last and tries every file no other row claimed: it
// cannot tell a raster GDAL opens from its first bytes.
bool ClaimsAnyFile(std::string_view start);

}  // namespace quorvel
