#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "grid_formats/grid_format.h"
#include "grid_formats/grid_header.h"
#include "grid_formats/node_encoding.h"
#include "number_text/failure.h"
#include "os/large_pages.h"
#include "os/mapped_file.h"

namespace quorvel {

// The memory of a grid's values. A large grid's is asked to be backed by
// large pages before it is first touched: it is filled with far fewer page
// faults, and lookups anywhere in it miss the address cache less.
template <typename T>
struct GridValueAllocator {
  using value_type = T;
  static constexpr std::size_t LargePage = std::size_t{2} << 20;

  GridValueAllocator() = default;
  template <typename U>
  GridValueAllocator(const GridValueAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < LargePage) return std::allocator<T>().allocate(n);
    void* memory = ::operator new (Rounded(bytes), std::align_val_t{LargePage});
    AdviseLargePages(memory, Rounded(bytes));
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t n) {
    if (n * sizeof(T) < LargePage) return std::allocator<T>().deallocate(memory, n);
    ::operator delete (memory, std::align_val_t{LargePage});
  }
  friend bool operator==(const GridValueAllocator&, const GridValueAllocator&) { return true; }

 private:
  static std::size_t Rounded(std::size_t bytes) {
    return (bytes + LargePage - 1) / LargePage * LargePage;
  }
};
using GridValues = std::vector<float, GridValueAllocator<float>>;

// A grid read from its file, before it is loaded: nodes in rows from south
// to north, each row from west to east.
struct GridImage {
  GridFormat format = GridFormat::Gtx;
  // For a raster read through GDAL, the driver that read it ("netCDF");
  // empty for the tool's own formats.
  std::string driver;
  // The text format's header as written: the bounds its rows and columns lie
  // evenly between, and the steps it names (which need not divide the span).
  // The other formats place their nodes by south, west and the steps below.
  GridHeader textHeader;
  double south = 0;    // latitude of the southern row of nodes
  double west = 0;     // longitude of the western column of nodes
  double latStep = 0;  // spacing of the nodes in degrees
  double lonStep = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  // rows x columns values, row by row from the south; a no-data node is NaN.
  GridValues values;
  // Or (values then empty) the file's own bytes, in its own encoding: within
  // the mapping held here for a file looked up where it lies, or within
  // fileBytes for one read into memory as it is.
  const char* fileValues = nullptr;
  NodeEncoding encoding = NodeEncoding::Floats;
  SampleScaling scaling;
  // fileValues' rows run from the north (a PGM file's order), not the south.
  bool rowsFromNorth = false;
  MappedFile file;
  std::vector<char, GridValueAllocator<char>> fileBytes;
  // How many bands of values the file holds (a netCDF variable's steps in
  // time); the values are one band's.
  std::int32_t bands = 1;
  // What the file tells of itself besides its values, name and text, in the
  // order to show them ("description", "WGS84 EGM96, 15-minute grid").
  std::vector<std::pair<std::string, std::string>> details;

  float& At(std::int32_t row, std::int32_t column) {
    return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(column)];
  }
  // Node (c, r), both from 1: column c east from the western one, row r
  // north from the southern one.
  void SetNode(std::int32_t c, std::int32_t r, float value) { At(r - 1, c - 1) = value; }
  std::int32_t Rows() const { return rows; }
  std::int32_t Columns() const { return columns; }
};

// The status of a grid file that is not a valid grid.
inline constexpr const char* NotAValidGridFile = "not a valid grid file";

// How a refused grid file stands: the status that tells it, whether its
// bounds are refused with it (shown as unknown), and whether the status
// alone tells it (a text grid's header that breaks its rules is an outcome
// the user reads off the window, not an error).
struct GridRefusal {
  const char* status = NotAValidGridFile;
  bool boundsRefused = true;
  bool toldByStatus = false;
};

// A grid file that its format's reader cannot read: what was wrong, in words
// for the user ("nrows is 0", "the values end after 12 of 20 nodes").
class GridFormatError : public Failure {
 public:
  explicit GridFormatError(const std::string& what, GridRefusal refusal = {})
      : Failure(FailureType::GridFormat, what), refusal_(refusal) {}
  const GridRefusal& Refusal() const { return refusal_; }

 private:
  GridRefusal refusal_;
};

// A file whose row claimed it but that is no grid of that row's format after
// all: no raster GDAL opens, or (in a build without GDAL) a format only GDAL
// reads. It is refused as a file of no known format: with the refusal of a
// file no format claims when what is empty, else with these words.
class GridFileUnclaimed : public Failure {
 public:
  explicit GridFileUnclaimed(const std::string& what = "") : Failure(FailureType::Refused, what) {}
};

// A grid whose values need more memory than the process may use: refused
// before they are read, with the memory they need.
class GridMemoryError : public Failure {
 public:
  explicit GridMemoryError(const std::string& what) : Failure(FailureType::OutOfMemory, what) {}
};

// The grid a binary header places (origin, steps and counts), without its
// values; refused (CheckPlacement) when it places no grid on the globe.
GridImage PlacedImage(GridFormat format, double south, double west, double latStep, double lonStep,
                      std::int32_t rows, std::int32_t columns);

// Refuses a file whose values end before its header's count of them:
// "the values end after 11 of 12 nodes (3 rows of 4)".
[[noreturn]] void RefuseShortValues(std::uint64_t present, std::int32_t rows, std::int32_t columns);

// Checks what every format's reader needs of its nodes' placement: finite
// bounds and steps, positive steps, latitudes on the globe, at least two rows
// and columns.
void CheckPlacement(GridImage& image);

// Refuses (GridMemoryError) a grid whose values need more memory than the
// process may use, or than the limit a ScopedMemoryLimit set on this thread;
// each reader asks before it takes the memory.
void CheckMemoryForValues(const GridImage& image);

// A lower limit for the grids read on this thread while it lives (0: none).
class ScopedMemoryLimit {
 public:
  explicit ScopedMemoryLimit(std::uint64_t bytes);
  ~ScopedMemoryLimit();
  ScopedMemoryLimit(const ScopedMemoryLimit&) = delete;
  ScopedMemoryLimit& operator=(const ScopedMemoryLimit&) = delete;

 private:
  std::uint64_t before_;
};

}  // namespace quorvel
