#pragma once

#include <string>

#include "grid/grid_summary.h"
#include "grid/loaded_grid.h"

namespace quorvel {

// A grid loaded from its file, as the batch command opens it (any format,
// told by content), kept for lookups from any number of threads. Raises
// GridOpenError.
class GridFile {
 public:
  explicit GridFile(const std::string& path);

  const std::string& Path() const { return path_; }
  // The path shown for the grid, when it was opened by another name (an
  // unpickled grid opened by its absolute path shows the path as given).
  void KeepShownPath(std::string path) { path_ = std::move(path); }
  const LoadedGrid& Grid() const { return grid_; }
  const GridSummary& Summary() const { return summary_; }

 private:
  std::string path_;
  LoadedGrid grid_;
  GridSummary summary_;
};

}  // namespace quorvel
