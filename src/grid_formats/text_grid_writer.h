#pragma once

#include "grid_formats/grid_writing.h"

namespace quorvel {

// The text format: the six header numbers (south, north, west, east, the
// latitude and longitude steps) on the first line, then one line a row from
// the north, each value in the fewest digits that read back as the same
// 32-bit float.
// Refused with the reason: a grid the header rules or the limit of 3000 rows
// and columns refuse, and a grid with nodes without data, which the format
// cannot hold.
void WriteTextGrid(const GridToWrite& grid, GridByteSink& sink);

}  // namespace quorvel
