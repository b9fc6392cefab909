#pragma once

#include "grid_formats/grid_writing.h"

namespace quorvel {

// GTX: the 40-byte big-endian header (south, west, latitude and longitude
// steps, rows, columns), then big-endian 32-bit floats in rows from the
// south, -88.8888 for a node with no data. A node whose value is -88.8888
// itself is refused, since it would read back as no data.
void WriteGtx(const GridToWrite& grid, GridByteSink& sink);

}  // namespace quorvel
