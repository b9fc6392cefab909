/*
 * Copies a grid image into the program's store, from rows laid end to end to columns and rows
 * counted from 1. Both refusals return before the first write to state, and GridValid is set last,
 * when values and seam are in place.
 */
#include "grid/load_grid_image.h"

#include <cmath>

namespace quorvel {

ImageFit LoadGridImage(ProgramState& state, const GridImage& image) {
  // Columns that go once round the globe: the last column's eastern
  // neighbour is the first.
  const bool fullCircle = std::fabs(image.columns * image.lonStep - 360.0) <= image.lonStep * 1e-6;
  // 1440 columns of 0.25 degrees make 360, so 1441 are stored; the size limit is tested with the
  // seam counted.
  const std::int32_t columns = image.columns + (fullCircle ? 1 : 0);
  if (image.tooLarge || image.rows > MaxGridDim || columns > MaxGridDim) return ImageFit::TooLarge;

  GridHeader nodes;
  nodes.fi1 = image.south;
  nodes.fi2 = image.south + (image.rows - 1) * image.latStep;
  nodes.la1 = image.west;
  nodes.la2 = image.west + (image.columns - 1) * image.lonStep;
  nodes.dfi = image.latStep;
  nodes.dla = image.lonStep;
  GridHeader bounds = nodes;
  // Nodes stop at the last file column, bounds at the seam: 359.75 against 360 from a west of 0.
  if (fullCircle) bounds.la2 = image.west + 360.0;
  // The lookups place points between bounds rounded to 32-bit floats.
  if (!(static_cast<float>(bounds.fi1) < static_cast<float>(bounds.fi2) &&
        static_cast<float>(bounds.la1) < static_cast<float>(bounds.la2))) {
    return ImageFit::NoSpan;
  }

  state.GridFormatName = image.format;
  state.Header = bounds;
  state.Nodes = nodes;
  state.SeamColumn = fullCircle;
  state.WrapLongitude = true;
  state.NRows = image.rows;
  state.NCols = columns;
  for (std::int32_t c = 1; c <= image.columns; ++c) {
    for (std::int32_t r = 1; r <= image.rows; ++r) {
      // With 1440 columns, c = 3 and r = 2 read index 1442.
      state.Store.At(c, r) =
          image.values[static_cast<std::size_t>(r - 1) * image.columns + (c - 1)];
    }
  }
  if (fullCircle) {
    // Column 1 must already be filled.
    for (std::int32_t r = 1; r <= image.rows; ++r)
      state.Store.At(columns, r) = state.Store.At(1, r);
  }
  state.GridValid = true;
  return ImageFit::Loaded;
}

}  // namespace quorvel
