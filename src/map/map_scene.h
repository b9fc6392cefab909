#pragma once

#include <optional>
#include <string>
#include <vector>

#include "map/colour_scale.h"
#include "map/map_lines.h"
#include "map/contours.h"
#include "map/map_view.h"
#include "program/program_state.h"

namespace quorvel {

// Where the map itself lies in a picture of width x height pixels: room is
// left for the graticule's labels on the left and below, and for the colour
// bar on the right.
struct MapFrame {
  int left = 0, top = 0, width = 1, height = 1;
};
// With a scale above 1 (a large picture's larger text) the room grows by it.
MapFrame PlotFrame(int width, int height, double scale = 1);

// The smallest and largest value of the grid's nodes with data (NaN when it
// has none); worked out once a grid, not each time the map is drawn.
struct ValueRange {
  float minimum = 0, maximum = 0;
};
ValueRange LoadedGridRange(const ProgramState& state);

// Which values the colours span: the whole grid's, or those the view shows,
// so that a region zoomed into shows its own differences.
enum class ColourSpan { WholeGrid, View };

// Where the map draws a longitude: for a grid whose lookups bring a
// longitude into its span by whole turns, within the turn east of its
// western bound (so that points at -175 and 545 lie by a grid from 170 to
// 190 east, as their values do); others as they are.
double MapLongitude(const ProgramState& state, double lon);

// A longitude as the map tells it (its read-out, its clicks, its view's
// middle): within -180 to 180; but in the grid's own span where it falls
// there, as the file gives it, for a grid whose lookups take longitudes as
// they are (the text format) and for one that is not the full circle and
// reaches past 180 east or west (170 to 190 east).
double ShownLongitude(const ProgramState& state, double lon);

// The part of the plot frame the view fills with the globe: all of it
// while the view shows no more than the latitudes from pole to pole and
// one turn of longitudes; cut to the poles and to one turn, in its middle,
// when it shows more. drawn: the view of that part.
MapFrame GlobeFrame(const MapFrame& plot, const MapView& view, MapView& drawn);

// What the map shows: the grid's nodes and the point table's points, in
// latitude and longitude. Empty with no grid and no points.
GeoBox MapContents(const ProgramState& state);

// Colours every pixel of the view by the value a lookup by the method gives
// at its centre:
// the scale's colour between the range's ends, grey where a node has no data,
// the background outside the grid. The colours span gridRange, or with
// ColourSpan::View the smallest to the largest value the view shows (the
// grid's range where it shows none), made symmetric about zero for a
// diverging palette (PaletteSpan); gives the range they span. pixels holds
// view.height rows of view.width colours. Reads the grid's nodes in place,
// each pixel's once. With samples, they are also kept there, a float a pixel
// in the same order (NaN for no data, infinity outside the grid), for what is
// worked out from the values (the contours).
ValueRange ShadeGrid(const LoadedGrid& grid, InterpolationMethod method, const MapView& view,
                     const ValueRange& gridRange, ColourSpan span, Rgb* pixels,
                     Palette palette = Palette::Viridis, std::vector<float>* samples = nullptr);

struct GraticuleLine {
  bool meridian;  // a line of longitude (vertical); else of latitude
  double pixel;   // x of a meridian, y of a parallel, within the view
  std::string label;
  // Where a meridian starts and ends (y within the view): at the poles, or
  // at the view's edges. A parallel spans the view's width.
  double from = 0, to = 0;
};

struct ColourBarTick {
  double fraction;  // from the bar's bottom (0, the minimum) to its top (1)
  std::string label;
};

// Ticks at round values between the range's ends, about four to six of them;
// a range of one value has one tick, in the bar's middle.
std::vector<ColourBarTick> ColourBarTicks(const ValueRange& range);

struct MapPoint {
  double x, y;       // within the view
  std::string name;  // drawn beside it when the scene names its points
  // Inside the grid's area: drawn filled; outside: hollow; next to a node
  // with no data: filled grey.
  enum class Kind { Inside, Outside, NoData } kind;
};

struct MapScene {
  int width = 0, height = 0;  // the whole picture
  MapFrame frame;
  MapView view;
  // "no grid loaded", or empty when there is a grid to draw.
  std::string message;
  // The grid file's name, above the map; empty with no grid.
  std::string title;
  std::vector<GraticuleLine> graticule;
  // The coastlines, borders and overlays, over the shading and under the
  // points; none when they are not shown.
  std::vector<MapLine> lines;
  std::vector<ColourBarTick> colourBar;
  // What the colours show: ColourBarCaption's words for the grid.
  std::string colourBarCaption;
  std::optional<MapPoint> crosshair;  // the keyboard point, while both boxes are valid
  std::vector<MapPoint> points;
  // How the points are drawn, by their count: circles of this radius in
  // pixels, smaller for more points; and, for many, this opacity, so that
  // where they crowd the map darkens by their density instead of turning
  // into one black block.
  double pointRadius = 4;
  double pointOpacity = 1;
  // A report's picture (quorvel-map) beyond the window's map: how many times
  // larger its text, lines and marks are drawn (1 in the window), the
  // palette of its shading and colour bar, and its contour lines, in the
  // view's pixels.
  double scale = 1;
  Palette palette = Palette::Viridis;
  std::vector<ContourLine> contours;
};

// The radius and opacity the points are drawn with, for so many of them.
void PointLook(std::int64_t count, double& radius, double& opacity);

// Points are named on the map, when asked, up to this many of them.
inline constexpr std::int32_t MostNamedPoints = 50;

// Everything but the shading, for a view of the picture's map frame (or of
// the frame given); with names, each point carries its name, where there are
// few enough points to read them. A point and the crosshair are drawn where
// their longitude lies within half a turn of the view's middle.
MapScene BuildScene(const ProgramState& state, const MapView& view, const ValueRange& range,
                    int width, int height, bool names = false,
                    const std::optional<MapFrame>& frame = std::nullopt);

// Lines a few tens of pixels or more apart (scale times as many in a large
// picture, whose labels are larger) at a round step of degrees, minutes or
// seconds, labelled as degrees and minutes; each meridian once, within one
// turn from the view's western edge.
std::vector<GraticuleLine> Graticule(const MapView& view, double scale = 1);

// A label for an angle on the graticule, with its hemisphere: 46°N,
// 46°30'N, 0°15'W, 10°30'S; 0° and 180° have none. A longitude is told
// within 180 degrees east or west, however many turns it lies away.
enum class Axis { Latitude, Longitude };
std::string AngleLabel(double degrees, double step, Axis axis);

}  // namespace quorvel
