#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>

namespace quorvel {

namespace py = pybind11;

// The limits a point file is read within, so that a file without end (the
// zero device, a pipe that never closes) is refused or interrupted, never
// read until memory runs out. The header is looked for as quorvel-batch
// looks for it (FirstRowReach, and its words, HeaderRunsOn); a field and a
// row are held to these.
inline constexpr std::size_t FieldLimit = std::size_t{1} << 20;
inline constexpr std::size_t RowLimit = std::size_t{8} << 20;
inline constexpr const char* FieldTooLong = "a field of more than 1 MB";
inline constexpr const char* RowTooLong =
    "a row of more than 8 MB: a quote never closed, or no line ends?";

// A point file read a block at a time with the GIL let go, its byte-order
// mark left out. Ctrl-C between blocks
// raises KeyboardInterrupt (a read that waits on a pipe is cut short by it).
// Raises FileNotFoundError or OSError naming the file where it cannot be
// opened or read.
class PointFileBlocks {
 public:
  explicit PointFileBlocks(const std::string& path);
  ~PointFileBlocks();
  PointFileBlocks(const PointFileBlocks&) = delete;
  PointFileBlocks& operator=(const PointFileBlocks&) = delete;

  // Appends the next block to pending; false once the file has ended (and
  // nothing was added).
  bool ReadMore(std::string& pending);

 private:
  std::string path_;
  int descriptor_ = -1;
  bool started_ = false;  // whether the byte-order mark was looked for
};

}  // namespace quorvel
