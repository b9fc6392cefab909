#pragma once

namespace quorvel {

// An area of latitude and longitude drawn into a rectangle of pixels as an
// equirectangular map: a degree of longitude is drawn lonScale times as wide
// as a degree of latitude is high (the cosine of the view's middle latitude
// for a view of a region; 1, a plate carrée, for views of the whole globe). Pixel (0, 0) is the
// upper-left corner of the area's north-western pixel; x runs east, y south;
// pixel centres lie at half pixels.
struct MapView {
  double centreLat = 0;
  double centreLon = 0;
  double degreesPerPixel = 1;  // of latitude
  int width = 1;               // pixels
  int height = 1;
  double lonScale = 1;

  double LonAt(double x) const {
    return centreLon + (x - width / 2.0) * degreesPerPixel / lonScale;
  }
  double LatAt(double y) const { return centreLat - (y - height / 2.0) * degreesPerPixel; }
  double XOf(double lon) const {
    return width / 2.0 + (lon - centreLon) * lonScale / degreesPerPixel;
  }
  double YOf(double lat) const { return height / 2.0 - (lat - centreLat) / degreesPerPixel; }

  // Zooms by factor (above 1 brings the area closer) about a pixel, which
  // keeps its latitude and longitude.
  void ZoomAbout(double factor, double x, double y);
  // Moves the area with the pixels: a drag by (dx, dy) pixels that ends in
  // pixel column x (the view's middle when not given), where the point
  // dragged then lies whatever the projection of the new middle.
  void Pan(double dx, double dy);
  void Pan(double dx, double dy, double x);
  // Keeps the view on the globe: never zoomed out further than the whole
  // globe fits, never showing a band beyond a pole while it could show
  // land; the projection follows (SettleProjection).
  void ClampToGlobe();
  // The projection for the view's middle and size: the cosine of its middle
  // latitude while it shows less than about half the globe's longitudes,
  // a plate carrée for the whole globe, a blend between, so that zooming out
  // does not jump.
  void SettleProjection();
};

// The longitude scale of a view of the middle latitude that is widthDegrees
// of latitude wide (its width in pixels by its degrees a pixel).
double ProjectionScale(double centreLat, double widthDegrees);

// A rectangle of latitude and longitude.
struct GeoBox {
  double south = 0, north = 0, west = 0, east = 0;
  bool empty = true;
  void Include(double lat, double lon);
};

// The view of width x height pixels that shows the box whole, centred, with a
// margin of that part of its span on each side (none for a box of the whole
// globe, whose edges are the poles and the turn), in the projection
// SettleProjection gives it.
MapView FitView(const GeoBox& box, int width, int height, double margin = 0.05);

}  // namespace quorvel
