#pragma once

#include <vector>

#include "map/geo_lines.h"
#include "map/map_view.h"
#include "map/pixel_point.h"

namespace quorvel {

// A line as the map draws it: pixels of the view, in order.
struct MapLine {
  LineKind kind;
  std::vector<PixelPoint> points;
};

// The lines as the view shows them: each drawn at its longitude plus every
// whole turn that falls in the view (a view wider than the globe, or one
// about the 180th meridian, shows a line twice); cut to the view, with a
// pixel's margin, where they leave it; and thinned to the view's resolution
// (a point within about a pixel of the last one drawn is left out, a line's
// ends never).
std::vector<MapLine> ViewLines(const GeoLines& lines, const MapView& view);

}  // namespace quorvel
