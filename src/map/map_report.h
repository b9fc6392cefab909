#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/geo_lines.h"
#include "map/map_scene.h"
#include "program/program_state.h"

namespace quorvel {

// The kinds of picture quorvel-map writes, told by the file's extension.
enum class PictureFormat { Png, Svg, Pdf };

// What quorvel-map is asked to draw: the window's map at a size, and what a
// picture for a report adds to it.
struct MapReport {
  int width = 800, height = 600;
  // The colours' span; unless given, the whole grid's, or the view's with a
  // region (which is drawn to show its own differences).
  std::optional<ColourSpan> colours;
  bool names = false;
  PictureFormat format = PictureFormat::Png;
  // The area drawn; unless given, the grid's and the points'.
  std::optional<GeoBox> region;
  // Above the map (unless given, the grid file's name; empty: none), and
  // what the colour bar's caption says (ColourBarCaption).
  std::optional<std::string> title, caption, unit;
  Palette palette = Palette::Viridis;
  double contourStep = 0;  // no contours unless above 0
  // Coastlines, borders and overlays drawn over the colours; none when null.
  std::shared_ptr<const GeoLines> lines;
};

// How many times larger than the window's a picture's text, lines, marks and
// colour bar are drawn: by its shorter side, 1 up to 600 pixels (so that the
// default 800 x 600 picture is the window's map) and in proportion beyond,
// so that a large picture has the same layout as a small one.
double PictureScale(int width, int height);

// The area from south to north and from west to east, in degrees, checked:
// the latitudes within the poles, south below north, the longitudes within
// -360 to 360 and different; a box whose east lies west of its west runs
// across the 180th meridian (east is taken a turn further). Raises
// CommandRefused in the user's words.
GeoBox RegionBox(double south, double north, double west, double east);

// The view of width x height pixels in which the box fills the width or the
// height, centred, in the projection the map window gives such a view.
MapView RegionView(const GeoBox& box, int width, int height);

// The picture's scene and its shading (scene.view.height rows of
// scene.view.width colours, drawn at the frame's top-left corner): as the
// window's map draws the grid and points when nothing more is asked, the
// scene's scale from the picture's size. Raises CommandRefused for contours
// that cannot be drawn.
struct ReportPicture {
  MapScene scene;
  std::vector<Rgb> shading;
};
ReportPicture PrepareReport(const ProgramState& state, const MapReport& report);

}  // namespace quorvel
