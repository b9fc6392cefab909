/*
 * Cuts polylines into pieces that do not cross the 180th meridian, each with its bounding box.
 * AddGeoLine gathers points in one piece and hands it to Keep at each crossing and at the end;
 * Keep empties it whether it was stored or not, so the next piece starts afresh.
 */
#include "map/geo_lines.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

double WithinHalfTurn(double lon) {
  // -180 and 180 are the same meridian: a line keeps the one its
  // neighbours lie by.
  if (lon >= -180 && lon <= 180) return lon;
  // 190 becomes -170, and -200 becomes 160.
  return lon - 360 * std::round(lon / 360);
}

void Keep(GeoLines& lines, LineKind kind, std::vector<LonLat>& piece) {
  if (piece.size() >= 2) {
    GeoLine line;
    line.kind = kind;
    // The box starts inside out, so the first point sets all four sides.
    line.west = line.south = HUGE_VAL;
    line.east = line.north = -HUGE_VAL;
    for (const LonLat& point : piece) {
      line.west = std::min(line.west, point.lon);
      line.east = std::max(line.east, point.lon);
      line.south = std::min(line.south, point.lat);
      line.north = std::max(line.north, point.lat);
    }
    line.points = std::move(piece);
    lines.push_back(std::move(line));
  }
  piece.clear();
}

}  // namespace

void AddGeoLine(GeoLines& lines, LineKind kind, const std::vector<LonLat>& points) {
  std::vector<LonLat> piece;
  for (const LonLat& given : points) {
    const LonLat point{WithinHalfTurn(given.lon), given.lat};
    if (!piece.empty()) {
      const LonLat last = piece.back();
      if (last.lon == point.lon && last.lat == point.lat) continue;
      const double step = point.lon - last.lon;
      if (std::fabs(step) > 180) {
        // Across the 180th meridian: eastward when the step looks westward.
        const double edge = step < 0 ? 180 : -180;
        const double span = step < 0 ? step + 360 : step - 360;
        // From 170 to -170 the step is -340 but the span 20, so t = 10 / 20 and the cut lies
        // halfway between the latitudes.
        const double t = (edge - last.lon) / span;
        const double lat = last.lat + t * (point.lat - last.lat);
        if (last.lon != edge) piece.push_back({edge, lat});
        Keep(lines, kind, piece);
        if (point.lon != -edge) piece.push_back({-edge, lat});
      }
    }
    piece.push_back(point);
  }
  Keep(lines, kind, piece);
}

}  // namespace quorvel
