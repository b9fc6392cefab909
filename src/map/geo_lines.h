#pragma once

#include <memory>
#include <string>
#include <vector>

#include "number_text/failure.h"

namespace quorvel {

// What a line on the map is: a coast, a border between countries, or a line
// of the user's own file; each is drawn in its own weight and colour.
enum class LineKind { Coast, Border, Overlay };

struct LonLat {
  double lon = 0, lat = 0;  // degrees
};

// A polyline of longitude and latitude, and the box that holds it (so that a
// view passes over the lines it does not show without reading their points).
struct GeoLine {
  LineKind kind = LineKind::Coast;
  std::vector<LonLat> points;
  double west = 0, east = 0, south = 0, north = 0;
};

// Lines as the map keeps them: longitudes within -180 to 180, a line that
// crosses the 180th meridian cut in two there, at least two points a line.
using GeoLines = std::vector<GeoLine>;

// A file of lines that cannot be read: its message names the file and tells
// why, in the user's words.
class LineFileError : public Failure {
 public:
  explicit LineFileError(const std::string& message) : Failure(FailureType::Refused, message) {}
};

// Adds a polyline to lines as the map keeps them: its longitudes brought
// within -180 to 180, cut where a step crosses the 180th meridian (a step of
// more than half a turn in longitude goes the short way round), repeated
// points dropped; pieces of one point are not kept.
void AddGeoLine(GeoLines& lines, LineKind kind, const std::vector<LonLat>& points);

}  // namespace quorvel
