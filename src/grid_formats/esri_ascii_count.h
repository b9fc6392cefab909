#pragma once

#include <cstdint>

#include "grid_formats/byte_source.h"

namespace quorvel {

// How many values an ESRI ASCII grid holds: the blank-separated words after
// its header lines (those that start with a letter). GDAL reads a value
// missing at the end of such a file, after a line end, as 0 and says
// nothing, so a file short of values is told only by this count.
std::uint64_t EsriAsciiValueCount(ByteSource& bytes);

}  // namespace quorvel
