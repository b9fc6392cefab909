#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "grid/grid_summary.h"
#include "grid/loaded_grid.h"
#include "grid/open_grid.h"

namespace quorvel {

// What tells the file a grid was loaded from when the grid is opened again
// elsewhere (unpickled): its absolute path, resolved when it was opened; its
// size then (-1 where it has none, such as a pipe); and the checksum of the
// nodes it loaded (NodeChecksum).
struct GridFileIdentity {
  std::string absolutePath;
  std::int64_t size = -1;
  std::uint64_t checksum = 0;
};

// Why an unpickled grid has no nodes to look up in: its file could not be
// opened again (openFailure: the way it failed), or it is not the file the
// grid was loaded from (no openFailure). The message names the file.
class GridUnavailable : public std::runtime_error {
 public:
  GridUnavailable(const std::string& message, std::optional<GridOpenFailure> openFailure)
      : std::runtime_error(message), openFailure_(openFailure) {}
  std::optional<GridOpenFailure> OpenFailure() const { return openFailure_; }

 private:
  std::optional<GridOpenFailure> openFailure_;
};

// A grid loaded from its file, as the batch command opens it (any format,
// told by content), kept for lookups from any number of threads. Raises
// GridOpenError.
class GridFile {
 public:
  explicit GridFile(const std::string& path);

  // The grid of a pickled identity, opened again from its absolute path and
  // shown by the path it was first given. It never raises for its file: a
  // file gone, unreadable or changed (another size or checksum) gives a
  // GridFile that is unavailable, whose ThrowIfUnavailable throws why (the
  // GridUnavailable) on every use. A pool of processes that unpickles it
  // thus hands the failure back to its caller with the task that used it,
  // rather than losing the task with a worker that failed to unpickle it.
  static std::unique_ptr<GridFile> Reopened(std::string shownPath, GridFileIdentity identity);

  const std::string& Path() const { return path_; }
  // The identity it was loaded with (its checksum worked out on the first
  // call); an unavailable grid keeps the one it was pickled with.
  GridFileIdentity Identity() const;
  // Throws the GridUnavailable of a grid unpickled without its file.
  void ThrowIfUnavailable() const;
  bool Unavailable() const { return failure_ != nullptr; }
  // Why it is unavailable, in words; empty for an available grid.
  std::string Why() const;

  const LoadedGrid& Grid() const { return grid_; }
  const GridSummary& Summary() const { return summary_; }

 private:
  GridFile() = default;

  std::string path_;
  LoadedGrid grid_;
  GridSummary summary_;
  mutable GridFileIdentity identity_;
  mutable std::once_flag checksummed_;
  std::exception_ptr failure_;
};

}  // namespace quorvel
