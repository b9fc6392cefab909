#include "grid/grid_summary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid_formats/grid_format_table.h"
#include "os/parallel_bands.h"

namespace quorvel {

namespace {

struct Extent {
  float minimum = INFINITY;
  float maximum = -INFINITY;
  std::int64_t noData = 0;
};

// Plain comparisons over each row's nodes, which lie side by side; a NaN is
// a node with no data.
Extent ExtentOfRows(const GridNodes& nodes, std::int32_t columns, std::int32_t first,
                    std::int32_t last) {
  Extent extent;
  float minimum = INFINITY, maximum = -INFINITY;
  std::int64_t noData = 0;
  for (std::int32_t r = first; r <= last; ++r) {
    const std::ptrdiff_t row = nodes.Index(1, r);
    for (std::int32_t c = 0; c < columns; ++c) {
      const float v = nodes.ValueAt(row + c);
      noData += v != v;
      minimum = v < minimum ? v : minimum;
      maximum = v > maximum ? v : maximum;
    }
  }
  extent.minimum = minimum;
  extent.maximum = maximum;
  extent.noData = noData;
  return extent;
}

}  // namespace

GridSummary SummarizeGrid(const LoadedGrid& grid) {
  GridSummary summary;
  summary.format = GridFormatName(grid.Format());
  summary.details = grid.Details();
  // A GDAL raster is told with its driver: "GDAL netCDF".
  if (!grid.Driver().empty()) summary.format += " " + grid.Driver();
  summary.nodes = grid.OuterNodes();
  summary.rows = grid.Rows();
  summary.columns = grid.FileColumns();
  // The rows in as many bands as there are cores, for grids of hundreds of
  // millions of nodes; a small grid takes one.
  const std::int64_t nodes = std::int64_t{summary.rows} * summary.columns;
  const int bands = nodes < (std::int64_t{1} << 22) ? 1 : BandsFor(summary.rows, 1);
  std::vector<Extent> extents(static_cast<std::size_t>(bands));
  RunInBands(summary.rows, bands, [&](int band, std::int64_t first, std::int64_t end) {
    extents[static_cast<std::size_t>(band)] =
        ExtentOfRows(grid.Nodes(), summary.columns, static_cast<std::int32_t>(first + 1),
                     static_cast<std::int32_t>(end));
  });
  Extent whole;
  for (const Extent& e : extents) {
    whole.minimum = std::min(whole.minimum, e.minimum);
    whole.maximum = std::max(whole.maximum, e.maximum);
    whole.noData += e.noData;
  }
  summary.noData = whole.noData;
  const bool any = whole.noData < nodes;
  summary.minimum = any ? whole.minimum : std::nanf("");
  summary.maximum = any ? whole.maximum : std::nanf("");
  return summary;
}

}  // namespace quorvel
