/*
 * Describes a binary grid from its header's numbers and refuses one that cannot lie on the globe
 * or fit in memory. PlacedImage fills in the placement and passes it through CheckPlacement, so an
 * image it returns has a finite origin, positive steps and at least 2 x 2 nodes.
 * CheckMemoryForValues is a separate step, weighing the counts and the encoding against the
 * process's limit and the one a ScopedMemoryLimit holds for the thread.
 */
#include "grid_formats/grid_image.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "os/memory_limit.h"

namespace quorvel {

namespace {
// 0 means that no limit is set. Each thread has its own, so a limit set on one does not reach
// grids read on another.
thread_local std::uint64_t callersLimit = 0;
}  // namespace

// Replaces the limit in force, even with a higher one or with 0, and keeps the old one so that
// nested scopes unwind in order.
ScopedMemoryLimit::ScopedMemoryLimit(std::uint64_t bytes) : before_(callersLimit) {
  callersLimit = bytes;
}
ScopedMemoryLimit::~ScopedMemoryLimit() { callersLimit = before_; }

void CheckPlacement(GridImage& image) {
  if (!std::isfinite(image.south) || !std::isfinite(image.west)) {
    throw GridFormatError("the grid's origin is not a finite number");
  }
  // Written as a negated comparison so that a NaN step fails too; an infinite step passes it and
  // needs the finite tests.
  if (!(image.latStep > 0 && image.lonStep > 0) || !std::isfinite(image.latStep) ||
      !std::isfinite(image.lonStep)) {
    throw GridFormatError("the grid's steps must be positive numbers");
  }
  if (image.rows < 2 || image.columns < 2) {
    throw GridFormatError("the grid needs at least 2 rows and 2 columns, and has " +
                          std::to_string(image.rows) + " and " + std::to_string(image.columns));
  }
  // A node within a millionth of a step of a pole counts as on it.
  const double north = image.south + (image.rows - 1) * image.latStep;
  // For a step of 0.25 the slack is 2.5e-7 degrees, so a northern row at 90.0000001 still passes.
  const double slack = image.latStep * 1e-6;
  if (image.south < -90 - slack || north > 90 + slack) {
    throw GridFormatError("the grid's latitudes run beyond the poles");
  }
  // 1441 columns 0.5 degrees apart span exactly 720 and pass; 1442 are refused.
  if ((image.columns - 1) * image.lonStep > 720) {
    throw GridFormatError("the grid's longitudes span more than 720 degrees");
  }
}

GridImage PlacedImage(GridFormat format, double south, double west, double latStep, double lonStep,
                      std::int32_t rows, std::int32_t columns) {
  GridImage image;
  image.format = format;
  image.south = south;
  image.west = west;
  image.latStep = latStep;
  image.lonStep = lonStep;
  image.rows = rows;
  image.columns = columns;
  CheckPlacement(image);
  return image;
}

void RefuseShortValues(std::uint64_t present, std::int32_t rows, std::int32_t columns) {
  // Widened before multiplying, as 100000 x 100000 nodes would overflow 32 bits.
  const std::uint64_t count =
      static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
  throw GridFormatError("the values end after " + std::to_string(present) + " of " +
                        std::to_string(count) + " nodes (" + std::to_string(rows) + " rows of " +
                        std::to_string(columns) + ")");
}

void CheckMemoryForValues(const GridImage& image) {
  // The values as 32-bit floats (or as the file's own samples), and a column
  // more for a grid that goes the full circle.
  const std::uint64_t need = static_cast<std::uint64_t>(image.rows) *
                             (static_cast<std::uint64_t>(image.columns) + 1) *
                             static_cast<std::uint64_t>(NodeBytes(image.encoding));
  std::uint64_t limit = MemoryLimitBytes();
  // The thread's limit can only tighten the process's, not raise it.
  if (callersLimit != 0 && callersLimit < limit) limit = callersLimit;
  if (image.columns == INT32_MAX || need > limit) {
    throw GridMemoryError("the grid's " + std::to_string(image.rows) + " x " +
                          std::to_string(image.columns) + " values need " +
                          std::to_string(need >> 20) + " MB, more than the " +
                          std::to_string(limit >> 20) + " MB this process may use");
  }
}

}  // namespace quorvel
