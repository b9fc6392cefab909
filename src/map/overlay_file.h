#pragma once

#include <string>

#include "map/geo_lines.h"

namespace quorvel {

// The lines of the user's own vector file (quorvel-map --overlay), in
// longitude and latitude: GeoJSON, told by its first character ('{').
// Shapefiles and GeoPackages need GDAL, which no build of the map reads
// vectors through yet: they are refused by name. Raises LineFileError
// naming the file.
GeoLines ReadOverlayFile(const std::string& path);

}  // namespace quorvel
