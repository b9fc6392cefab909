#include "python/grid_file.h"

#include "grid/open_grid.h"

namespace quorvel {

namespace {

// An empty path would be the standard input, which a Python session does
// not hand over.
LoadedGrid Opened(const std::string& path) {
  if (path.empty()) {
    throw GridOpenError(GridOpenFailure::NotFound, FailureType::InputOutput, path, "File not found",
                        "", {"", false, false});
  }
  // The values are read into memory of their own, as the window reads them:
  // a Python session keeps the grid while the file may change.
  return OpenGrid(path);
}

}  // namespace

GridFile::GridFile(const std::string& path)
    : path_(path), grid_(Opened(path)), summary_(SummarizeGrid(grid_)) {}

}  // namespace quorvel
