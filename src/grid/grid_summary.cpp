#include "grid/grid_summary.h"

#include <cmath>

namespace quorvel {

GridSummary SummarizeLoadedGrid(const ProgramState& state) {
  GridSummary summary;
  const bool text = state.GridFormatName == "text";
  summary.format = state.GridFormatName;
  summary.nodes = text ? state.Header : state.Nodes;
  summary.rows = state.NRows;
  summary.columns = state.NCols - (state.SeamColumn ? 1 : 0);
  summary.minimum = summary.maximum = std::nanf("");
  bool any = false;
  for (std::int32_t c = 1; c <= summary.columns; ++c) {
    for (std::int32_t r = 1; r <= summary.rows; ++r) {
      const float v = state.Store.At(c, r);
      if (std::isnan(v)) {
        ++summary.noData;
      } else if (!any) {
        summary.minimum = summary.maximum = v;
        any = true;
      } else {
        summary.minimum = std::fmin(summary.minimum, v);
        summary.maximum = std::fmax(summary.maximum, v);
      }
    }
  }
  return summary;
}

}  // namespace quorvel
