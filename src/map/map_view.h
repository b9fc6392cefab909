#pragma once

namespace quorvel {

// An area of latitude and longitude drawn into a rectangle of pixels as an
// equirectangular map: a degree of longitude is drawn lonScale times as wide
// as a degree of latitude is high (the cosine of the standard parallel; 1,
// a plate carrée, for views of the whole globe). Pixel (0, 0) is the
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
  // Moves the area with the pixels: a drag by (dx, dy) pixels.
  void Pan(double dx, double dy);
  // Keeps the view on the globe: never zoomed out further than the whole
  // globe with its margin, its middle never beyond a pole.
  void ClampToGlobe();
};

// A rectangle of latitude and longitude.
struct GeoBox {
  double south = 0, north = 0, west = 0, east = 0;
  bool empty = true;
  void Include(double lat, double lon);
};

// The view of width x height pixels that shows the box whole, centred, with a
// margin of a twentieth of its span on each side: its middle latitude as the
// standard parallel, or a plate carrée for a box half the globe wide or
// more.
MapView FitView(const GeoBox& box, int width, int height);

}  // namespace quorvel
