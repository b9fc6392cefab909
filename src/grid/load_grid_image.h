#pragma once

#include "grid_formats/grid_image.h"
#include "program/program_state.h"

namespace quorvel {

enum class ImageFit { Loaded, TooLarge, NoSpan };

// Puts a grid read from a GTX, ISG or GeoTIFF file into the store, rows from
// the south and columns from the west, with a seam column when its columns go
// the full circle; sets the counts, the bounds, the format and GridValid.
// Nothing changes unless the grid fits the store and has a span to
// interpolate over.
ImageFit LoadGridImage(ProgramState& state, const GridImage& image);

}  // namespace quorvel
