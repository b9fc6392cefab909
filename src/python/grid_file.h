#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "grid/grid_summary.h"
#include "program/program_state.h"

namespace quorvel {

// A grid file that could not be opened: its words are the batch command's
// ("grid file F: ..."); missing tells a file that does not exist.
class GridFileError : public std::runtime_error {
 public:
  GridFileError(const std::string& message, bool missing)
      : std::runtime_error(message), missing_(missing) {}
  bool Missing() const { return missing_; }

 private:
  bool missing_;
};

// A grid loaded from its file, as the batch command loads it (any format,
// told by content), kept for lookups from any number of threads.
class GridFile {
 public:
  // Raises GridFileError.
  explicit GridFile(const std::string& path);

  const std::string& Path() const { return path_; }
  const LoadedGrid& Grid() const { return state_->Grid; }
  const GridSummary& Summary() const { return summary_; }

 private:
  std::string path_;
  std::unique_ptr<ProgramState> state_;
  GridSummary summary_;
};

}  // namespace quorvel
