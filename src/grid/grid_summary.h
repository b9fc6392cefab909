#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "grid/loaded_grid.h"

namespace quorvel {

// What a user checks of a loaded grid before trusting it.
struct GridSummary {
  std::string format;  // "GTX"; a GDAL raster's with its driver, "GDAL netCDF"
  GridHeader nodes;    // the outer nodes' bounds and the steps
  std::int32_t rows = 0;
  std::int32_t columns = 0;  // as in the file, without a seam column
  std::int64_t noData = 0;
  float minimum = 0;  // over the nodes with data; NaN when there are none
  float maximum = 0;
  // What the file tells of itself besides (a PGM file's description and
  // vertical datum, say), name and text.
  std::vector<std::pair<std::string, std::string>> details;
};

GridSummary SummarizeGrid(const LoadedGrid& grid);

}  // namespace quorvel
