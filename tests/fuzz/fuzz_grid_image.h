#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_program.h"
#include "grid/loaded_grid.h"
#include "grid_formats/grid_image.h"
#include "grid_formats/header_rules.h"

namespace quorvel::fuzz {

// A grid format's reader on arbitrary bytes: it refuses them with a
// GridFormatError or gives a grid that its placement rules allow, whose
// values fill it; loaded as a grid, every lookup gives a finite value,
// the outside value or no data, and never raises.
inline void CheckReader(GridImage (*read)(std::string_view), const std::uint8_t* data,
                        std::size_t size) {
  GridImage image;
  try {
    image = read(AsText(data, size));
  } catch (const Failure&) {
    return;  // refused, or too large for memory
  }
  FUZZ_CHECK(image.rows >= 2 && image.columns >= 2);
  FUZZ_CHECK(image.latStep > 0 && image.lonStep > 0);
  FUZZ_CHECK(std::isfinite(image.south) && std::isfinite(image.west));
  const std::size_t nodes =
      static_cast<std::size_t>(image.rows) * static_cast<std::size_t>(image.columns);
  // The values as floats, or the file's own bytes for each node.
  FUZZ_CHECK(image.fileValues == nullptr
                 ? image.values.size() == nodes
                 : image.fileBytes.size() == nodes * NodeBytes(image.encoding));
  for (float v : image.values) FUZZ_CHECK(!std::isinf(v));

  LoadedGrid grid;
  const std::int32_t rows = image.rows, columns = image.columns;
  if (LoadedGrid::FromImage(std::move(image), grid) != ImageFit::Loaded) {
    FUZZ_CHECK(grid.Rows() == 0);
    return;
  }
  FUZZ_CHECK(grid.Rows() == rows && grid.FileColumns() == columns && grid.Columns() <= columns + 1);
  const GridHeader& h = grid.Bounds();
  for (double fy : {-0.1, 0.0, 0.37, 0.5, 1.0}) {
    for (double fx : {-1.5, 0.0, 0.61, 0.5, 1.0, 2.0}) {
      const GridValue v = grid.ValueAt(static_cast<float>(h.south + fy * (h.north - h.south)),
                                       static_cast<float>(h.west + fx * (h.east - h.west)));
      FUZZ_CHECK(!v.HasValue() || std::isfinite(v.value));
    }
  }
}

}  // namespace quorvel::fuzz
