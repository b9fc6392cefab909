#pragma once

#include <string>
#include <string_view>

#include "map/geo_lines.h"

namespace quorvel {

// The lines of a GeoJSON text (RFC 7946), as overlays: every LineString and
// MultiLineString, and the rings of every Polygon and MultiPolygon, in a
// bare geometry, a Feature, a FeatureCollection or a GeometryCollection;
// points and features without a geometry draw nothing. Raises
// LineFileError naming the file as name, and where in it, for a text that
// is not such GeoJSON, for a position that is not a longitude and a
// latitude within the globe, and for a file with no line at all.
GeoLines GeoJsonLines(std::string_view text, const std::string& name);

}  // namespace quorvel
