#pragma once

#include <cstdint>
#include <string>

#include "grid_formats/gdal_library.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// The band of a GDAL raster to read, from 1: the one chosen (0 for none),
// which must lie among the raster's; a raster of several bands (a netCDF
// variable with a time or band dimension of more than one step) is refused
// without one, naming the variable and its steps. The image is told how
// many bands there are and, when more than one, which were there and which
// was read (a detail --info shows). Raises GridFormatError.
std::int32_t ChooseBand(const GdalLibrary& gdal, GDALDatasetH dataset, const std::string& raster,
                        std::int32_t chosen, GridImage& image);

}  // namespace quorvel
