#pragma once

#include <string_view>

#include "grid_formats/byte_source.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// ISG 2.0: free text, a header of "key = value" (or "key : value") lines
// between a line "begin_of_head ..." and a line "end_of_head ...", then the
// grid's values in rows from north to south, each row from west to east.
// Bounds in decimal degrees or as dd°mm'ss", at the outer nodes or at the
// cell edges (told apart by nrows and ncols); rounded steps are taken from
// the bounds and counts. Sparse data, projected coordinates and other ISG
// versions are refused, naming the header key.
GridImage ReadIsg(std::string_view bytes);
// The same, taking the bytes as it goes: no copy of the file beside the
// values.
GridImage ReadIsg(ByteSource& source);

}  // namespace quorvel
