#pragma once

#include "grid_formats/grid_writing.h"

namespace quorvel {

// ISG 2.0: the header between begin_of_head and end_of_head, bounds at the
// cells' edges in decimal degrees (half a step beyond the outer nodes, the
// nodes at the cells' centres, nrows = span / step), then one line a row from the north, each
// value in the fewest digits that read back as the same 32-bit float;
// -9999.0000 for a node with no data (a node of that value is refused).
void WriteIsg(const GridToWrite& grid, GridByteSink& sink);

}  // namespace quorvel
