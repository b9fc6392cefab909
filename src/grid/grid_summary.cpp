#include "grid/grid_summary.h"

#include <cmath>

namespace quorvel {

GridSummary SummarizeGrid(const LoadedGrid& grid) {
  GridSummary summary;
  summary.format = GridFormatName(grid.Format());
  summary.nodes = grid.OuterNodes();
  summary.rows = grid.Rows();
  summary.columns = grid.FileColumns();
  // Plain comparisons over each row's nodes, which lie side by side; a NaN
  // is a node with no data.
  float minimum = INFINITY, maximum = -INFINITY;
  std::int64_t noData = 0;
  for (std::int32_t r = 1; r <= summary.rows; ++r) {
    const float* row = &grid.Nodes().values[grid.Nodes().Index(1, r)];
    for (std::int32_t c = 0; c < summary.columns; ++c) {
      const float v = row[c];
      noData += v != v;
      minimum = v < minimum ? v : minimum;
      maximum = v > maximum ? v : maximum;
    }
  }
  summary.noData = noData;
  const bool any = noData < std::int64_t{summary.rows} * summary.columns;
  summary.minimum = any ? minimum : std::nanf("");
  summary.maximum = any ? maximum : std::nanf("");
  return summary;
}

}  // namespace quorvel
