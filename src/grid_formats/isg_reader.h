#pragma once

#include <cstddef>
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
//
// The values are read a chunk of the text at a time, each chunk's on every
// core; the reading gives the same grid and refusals whatever the chunks and
// pieces.
struct IsgReading {
  std::size_t chunkBytes = std::size_t{1} << 19;
  int pieces = 0;  // 0: one a core
};
GridImage ReadIsg(std::string_view bytes, const IsgReading& reading);
inline GridImage ReadIsg(std::string_view bytes) { return ReadIsg(bytes, IsgReading{}); }
// The same, taking the bytes as it goes: no copy of the file beside the
// values.
GridImage ReadIsg(ByteSource& source, const IsgReading& reading);
inline GridImage ReadIsg(ByteSource& source) { return ReadIsg(source, IsgReading{}); }

// An ISG file, told by its first bytes: free text (which may start with
// anything, a number too), then a line that starts "begin_of_head", perhaps
// indented; a byte-order mark may open the file.
bool LooksLikeIsg(std::string_view start);

}  // namespace quorvel
