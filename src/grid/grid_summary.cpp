#include "grid/grid_summary.h"

#include <cmath>

namespace quorvel {

GridSummary SummarizeLoadedGrid(const ProgramState& state) {
  GridSummary summary;
  summary.format = state.GridFormatName;
  summary.nodes = state.Nodes;
  summary.rows = state.NRows;
  summary.columns = state.NCols - (state.SeamColumn ? 1 : 0);
  // Plain comparisons over each column's rows, which lie side by side in the
  // store; a NaN is a node with no data.
  float minimum = INFINITY, maximum = -INFINITY;
  std::int64_t noData = 0;
  for (std::int32_t c = 1; c <= summary.columns; ++c) {
    const float* column = state.Store.values.data() + GridStore::Index(c, 1);
    for (std::int32_t r = 0; r < summary.rows; ++r) {
      const float v = column[r];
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
