#pragma once

#include "grid_formats/grid_writing.h"

namespace quorvel {

// PGM as geoid models are kept: "P5", "# Offset" and "# Scale" comments,
// then 16-bit big-endian samples in rows from 90 N to 90 S, each row from
// 0 E round the globe. Only a global grid fits: its rows from pole to pole,
// its columns all round (a last column that repeats the first is dropped),
// placed a whole number of steps from 0 E. The offset and scale are chosen
// from the values, round decimal numbers that keep every value within half a
// scale step of its sample; a node without data is refused, since the
// format has no mark for one.
void WritePgm(const GridToWrite& grid, GridByteSink& sink);

}  // namespace quorvel
