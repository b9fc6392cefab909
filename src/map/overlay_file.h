#pragma once

#include <string>

#include "map/geo_lines.h"

namespace quorvel {

// The lines of the user's own vector file (quorvel-map --overlay), in
// longitude and latitude: GeoJSON, told by its first character ('{'), and
// where the build has GDAL, a Shapefile, a GeoPackage or any vector file it
// opens; without GDAL those are refused by name. Raises LineFileError naming
// the file.
GeoLines ReadOverlayFile(const std::string& path);

}  // namespace quorvel
