#pragma once

#include <string_view>

#include "grid_formats/grid_file_reading.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// The common grid formats only GDAL reads, told by their first bytes, for a
// build without GDAL (Windows): "netCDF" (classic and 64-bit offsets), "HDF5
// or netCDF-4", "ESRI ASCII", "Surfer", "VRT", "GRIB", "ERDAS Imagine"; or
// nullptr for none of them.
const char* GdalOnlyFormatOf(std::string_view start);
bool LooksLikeGdalOnlyRaster(std::string_view start);

// Refuses such a file by its format's name, as a file of no format this
// build reads (GridFileUnclaimed): "a netCDF grid: this build reads only
// text, GTX, ISG 2.0 and GeoTIFF grids; the Linux build reads it through
// GDAL".
GridImage RefuseGdalOnlyRaster(GridFileReading& file);

}  // namespace quorvel
