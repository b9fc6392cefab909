#include "map/map_view.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

void MapView::ZoomAbout(double factor, double x, double y) {
  const double lat = LatAt(y), lon = LonAt(x);
  degreesPerPixel /= factor;
  // Keep (lat, lon) under the pixel.
  centreLon = lon - (x - width / 2.0) * degreesPerPixel / lonScale;
  centreLat = lat + (y - height / 2.0) * degreesPerPixel;
}

void MapView::Pan(double dx, double dy) {
  centreLon -= dx * degreesPerPixel / lonScale;
  centreLat += dy * degreesPerPixel;
}

void MapView::ClampToGlobe() {
  const double widest = std::max(360 * lonScale * 1.1 / width, 180 * 1.1 / height);
  degreesPerPixel = std::min(degreesPerPixel, widest);
  centreLat = std::clamp(centreLat, -90.0, 90.0);
}

void GeoBox::Include(double lat, double lon) {
  if (empty) {
    south = north = lat;
    west = east = lon;
    empty = false;
    return;
  }
  south = std::min(south, lat);
  north = std::max(north, lat);
  west = std::min(west, lon);
  east = std::max(east, lon);
}

MapView FitView(const GeoBox& box, int width, int height) {
  MapView view;
  view.width = std::max(width, 1);
  view.height = std::max(height, 1);
  if (box.empty) return view;
  // A box of no span (one point) is shown as one degree around it.
  const double latSpan = std::max(box.north - box.south, 1e-9);
  const double lonSpan = std::max(box.east - box.west, 1e-9);
  const double scale = box.north > box.south || box.east > box.west ? 1.1 : 1.0;
  view.centreLat = (box.south + box.north) / 2;
  view.centreLon = (box.west + box.east) / 2;
  // Near a pole the parallels shrink to nothing; a twentieth is the least.
  constexpr double Degree = 3.14159265358979323846 / 180;
  view.lonScale = lonSpan >= 180 ? 1 : std::max(std::cos(view.centreLat * Degree), 0.05);
  view.degreesPerPixel =
      std::max(lonSpan * view.lonScale * scale / view.width, latSpan * scale / view.height);
  if (!(box.north > box.south || box.east > box.west)) view.degreesPerPixel = 1.0 / view.height;
  return view;
}

}  // namespace quorvel
