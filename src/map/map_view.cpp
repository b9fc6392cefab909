#include "map/map_view.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double Degree = 3.14159265358979323846 / 180;

}  // namespace

double ProjectionScale(double centreLat, double widthDegrees) {
  // Near a pole the parallels shrink to nothing; a twentieth is the least.
  const double regional = std::max(std::cos(std::clamp(centreLat, -90.0, 90.0) * Degree), 0.05);
  // Up to a quarter of the globe's longitudes at the equator, the region's
  // own scale; from half of them on, the plate carrée; a blend between.
  const double t = std::clamp((widthDegrees - 90) / 90, 0.0, 1.0);
  return regional + (1 - regional) * t;
}

void MapView::SettleProjection() { lonScale = ProjectionScale(centreLat, degreesPerPixel * width); }

void MapView::ZoomAbout(double factor, double x, double y) {
  const double lat = LatAt(y), lon = LonAt(x);
  degreesPerPixel /= factor;
  // Keep (lat, lon) under the pixel, in the projection of the new view.
  centreLat = lat + (y - height / 2.0) * degreesPerPixel;
  SettleProjection();
  centreLon = lon - (x - width / 2.0) * degreesPerPixel / lonScale;
}

void MapView::Pan(double dx, double dy) { Pan(dx, dy, width / 2.0); }

void MapView::Pan(double dx, double dy, double x) {
  const double lon = LonAt(x - dx);
  centreLat += dy * degreesPerPixel;
  SettleProjection();
  centreLon = lon - (x - width / 2.0) * degreesPerPixel / lonScale;
}

void MapView::ClampToGlobe() {
  // Zoomed out no further than the whole globe fits the picture.
  SettleProjection();
  const double widest = std::max(360 * lonScale / width, 180.0 / height);
  if (degreesPerPixel > widest) {
    degreesPerPixel = widest;
    SettleProjection();
  }
  // The poles at the picture's edges at most, while it shows less than all
  // latitudes; the globe in the middle when it shows more.
  const double half = degreesPerPixel * height / 2;
  centreLat = half >= 90 ? 0 : std::clamp(centreLat, -90 + half, 90 - half);
  SettleProjection();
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

MapView FitView(const GeoBox& box, int width, int height, double margin) {
  MapView view;
  view.width = std::max(width, 1);
  view.height = std::max(height, 1);
  if (box.empty) return view;
  // A box of no span (one point) is shown as one degree around it.
  const double latSpan = std::max(box.north - box.south, 1e-9);
  const double lonSpan = std::max(box.east - box.west, 1e-9);
  const bool globe = lonSpan >= 359.999 && latSpan >= 179.999;
  const double scale =
      !globe && (box.north > box.south || box.east > box.west) ? 1 + 2 * margin : 1.0;
  view.centreLat = (box.south + box.north) / 2;
  view.centreLon = (box.west + box.east) / 2;
  if (!(box.north > box.south || box.east > box.west)) {
    view.degreesPerPixel = 1.0 / view.height;
    view.SettleProjection();
    return view;
  }
  // The scale and the projection depend on each other: a few rounds settle
  // them (the projection changes slowly with the scale).
  view.lonScale = lonSpan >= 180 ? 1 : std::max(std::cos(view.centreLat * Degree), 0.05);
  for (int round = 0; round < 8; ++round) {
    view.degreesPerPixel =
        std::max(lonSpan * view.lonScale * scale / view.width, latSpan * scale / view.height);
    view.SettleProjection();
  }
  view.degreesPerPixel =
      std::max(lonSpan * view.lonScale * scale / view.width, latSpan * scale / view.height);
  return view;
}

}  // namespace quorvel
