#pragma once

#include <vector>

#include "map/colour_scale.h"
#include "map/map_lines.h"

namespace quorvel {

// Draws the lines into pixels (height rows of width colours, 0xAARRGGBB)
// without a toolkit, as a picture drawn where no painter runs (a web
// service's tiles) needs them: each a pixel wide in its kind's colour over
// its halo's, blended over what lies beneath; pixels outside are left.
void RasterizeLines(const std::vector<MapLine>& lines, int width, int height, Rgb* pixels);

}  // namespace quorvel
