/*
 * Reads the user's vector file into GeoLines, choosing the reader by content and never by the
 * file's extension. The bytes are loaded first, so the GeoJSON test comes before the question
 * whether the build has GDAL. What neither reader takes ends in a LineFileError, worded by the
 * file's signature.
 */
#include "map/overlay_file.h"

#include <cmath>

#include "grid_formats/vector_file_lines.h"
#include "map/geojson_lines.h"
#include "map/line_file_bytes.h"

namespace quorvel {

namespace {

// The lines of a vector file GDAL reads, as overlay lines.
GeoLines GdalLines(const std::string& path) {
  std::vector<VectorFileLine> read;
  try {
    // The reader's own refusal is turned into LineFileError, so callers meet one error type that
    // names the file.
    read = ReadVectorFileLines(path);
  } catch (const VectorFileRefused& refused) {
    throw LineFileError("overlay " + path + ": " + refused.what());
  }
  GeoLines lines;
  for (const VectorFileLine& line : read) {
    std::vector<LonLat> points;
    points.reserve(line.size());
    for (const auto& [lon, lat] : line) {
      // NaN needs its own test, since fabs(NaN) > 90 is false. Longitude has no range check here.
      if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90) {
        throw LineFileError("overlay " + path + ": a position outside the globe");
      }
      points.push_back({lon, lat});
    }
    AddGeoLine(lines, LineKind::Overlay, points);
  }
  if (lines.empty()) throw LineFileError("overlay " + path + ": it holds no lines");
  return lines;
}

}  // namespace

GeoLines ReadOverlayFile(const std::string& path) {
  const std::string bytes = LineFileBytes(path, "overlay");
  // The offset serves only the look at the first character, past a byte order mark and blanks;
  // GeoJsonLines gets the bytes whole.
  std::size_t first = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (first < bytes.size() && (bytes[first] == ' ' || bytes[first] == '\t' ||
                                  bytes[first] == '\n' || bytes[first] == '\r')) {
    ++first;
  }
  if (first < bytes.size() && bytes[first] == '{') return GeoJsonLines(bytes, path);
  // Any other vector format GDAL reads (Shapefile, GeoPackage, KML ...).
  if (ReadsVectorFiles()) return GdalLines(path);
  // A shapefile's first word is 9994, big-endian; a GeoPackage is SQLite.
  const bool shapefile = bytes.size() >= 4 && bytes.compare(0, 4, "\x00\x00\x27\x0A", 4) == 0;
  // The length 16 counts the closing zero byte, which a string built from the bare literal would
  // lose.
  const bool geoPackage = bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0;
  if (shapefile || geoPackage) {
    throw LineFileError("overlay " + path + ": " + (shapefile ? "a Shapefile" : "a GeoPackage") +
                        ", which this build cannot read; give the lines as GeoJSON");
  }
  throw LineFileError("overlay " + path + ": not a GeoJSON file");
}

}  // namespace quorvel
