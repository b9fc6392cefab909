#include "map/overlay_file.h"

#include "map/geojson_lines.h"
#include "map/line_file_bytes.h"

namespace quorvel {

GeoLines ReadOverlayFile(const std::string& path) {
  const std::string bytes = LineFileBytes(path, "overlay");
  std::size_t first = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (first < bytes.size() && (bytes[first] == ' ' || bytes[first] == '\t' ||
                                  bytes[first] == '\n' || bytes[first] == '\r')) {
    ++first;
  }
  if (first < bytes.size() && bytes[first] == '{') return GeoJsonLines(bytes, path);
  // A shapefile's first word is 9994, big-endian; a GeoPackage is SQLite.
  const bool shapefile = bytes.size() >= 4 && bytes.compare(0, 4, "\x00\x00\x27\x0A", 4) == 0;
  const bool geoPackage = bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0;
  if (shapefile || geoPackage) {
    throw LineFileError("overlay " + path + ": " + (shapefile ? "a Shapefile" : "a GeoPackage") +
                        ", which this build cannot read; give the lines as GeoJSON");
  }
  throw LineFileError("overlay " + path + ": not a GeoJSON file");
}

}  // namespace quorvel
