#include "python/grid_file.h"

#include <filesystem>
#include <system_error>

#include "python/node_checksum.h"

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

// The path as the system resolves it now: a relative one from the current
// folder, left as written (no ".." taken away, which a link would make
// another file).
std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code failed;
  const std::filesystem::path folder = std::filesystem::current_path(failed);
  if (failed) return path;
  return (folder / path).string();
}

// A regular file's size, -1 for anything else.
std::int64_t FileSize(const std::string& path) {
  std::error_code failed;
  if (!std::filesystem::is_regular_file(path, failed)) return -1;
  const std::uintmax_t size = std::filesystem::file_size(path, failed);
  return failed ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace

GridFile::GridFile(const std::string& path)
    : path_(path), identity_{AbsolutePath(path), FileSize(path), 0} {
  grid_ = Opened(path);
  summary_ = SummarizeGrid(grid_);
}

std::unique_ptr<GridFile> GridFile::Reopened(std::string shownPath, GridFileIdentity identity) {
  std::unique_ptr<GridFile> file(new GridFile());
  file->path_ = std::move(shownPath);
  file->identity_ = identity;
  std::call_once(file->checksummed_, [] {});  // the pickled checksum stands
  const std::string& path = identity.absolutePath;
  const std::string unpickled = "unpickled quorvel.Grid: ";
  try {
    file->grid_ = Opened(path);
  } catch (const GridOpenError& error) {
    file->failure_ =
        std::make_exception_ptr(GridUnavailable(unpickled + error.Described(), error.Kind()));
    return file;
  }
  const std::int64_t size = FileSize(path);
  std::string changed;
  if (identity.size >= 0 && size >= 0 && size != identity.size) {
    changed = std::to_string(identity.size) + " bytes when it was opened, " + std::to_string(size) +
              " now";
  } else if (NodeChecksum(file->grid_) != identity.checksum) {
    changed = "its nodes are not the ones it held";
  }
  if (!changed.empty()) {
    file->grid_ = LoadedGrid();
    file->failure_ = std::make_exception_ptr(GridUnavailable(
        unpickled + "grid file " + path + " is not the file the Grid was opened from: " + changed,
        std::nullopt));
    return file;
  }
  file->summary_ = SummarizeGrid(file->grid_);
  return file;
}

GridFileIdentity GridFile::Identity() const {
  std::call_once(checksummed_, [this] { identity_.checksum = NodeChecksum(grid_); });
  return identity_;
}

void GridFile::ThrowIfUnavailable() const {
  if (failure_) std::rethrow_exception(failure_);
}

std::string GridFile::Why() const {
  try {
    ThrowIfUnavailable();
  } catch (const GridUnavailable& failure) {
    return failure.what();
  }
  return "";
}

}  // namespace quorvel
