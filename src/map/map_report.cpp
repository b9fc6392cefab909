#include "map/map_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "map/colour_bar_caption.h"
#include "program/dispatch.h"

namespace quorvel {

double PictureScale(int width, int height) {
  return std::max(1.0, std::min(width, height) / 600.0);
}

GeoBox RegionBox(double south, double north, double west, double east) {
  const auto refuse = [](const char* why) {
    throw CommandRefused(std::string("--region S N W E: ") + why);
  };
  if (!std::isfinite(south) || !std::isfinite(north) || !std::isfinite(west) ||
      !std::isfinite(east)) {
    refuse("four numbers of degrees are needed");
  }
  if (south < -90 || north > 90) refuse("the latitudes must lie from -90 to 90");
  if (!(south < north)) refuse("the south must lie below the north");
  if (std::fabs(west) > 360 || std::fabs(east) > 360) {
    refuse("the longitudes must lie from -360 to 360");
  }
  if (west == east) refuse("the west and the east must differ");
  // East west of west: the box runs east across the 180th meridian.
  if (east < west) east += 360;
  if (east - west > 360) refuse("the box must be at most one turn wide");
  GeoBox box;
  box.Include(south, west);
  box.Include(north, east);
  return box;
}

MapView RegionView(const GeoBox& box, int width, int height) {
  return FitView(box, width, height, /*margin=*/0);
}

namespace {

// The part of the frame the region fills, and the view drawn there: where
// the region's shape differs from the frame's, the rest of the frame stays
// blank instead of showing the grid beyond it (a band round the globe would
// otherwise show nearly all of it, and take its colours from there).
MapFrame RegionPart(const MapFrame& frame, const GeoBox& box, MapView& view) {
  const double left = std::max(0.0, view.XOf(box.west));
  const double right = std::min(1.0 * view.width, view.XOf(box.east));
  const double top = std::max(0.0, view.YOf(box.north));
  const double bottom = std::min(1.0 * view.height, view.YOf(box.south));
  MapFrame part = frame;
  part.left = frame.left + static_cast<int>(std::lround(left));
  part.top = frame.top + static_cast<int>(std::lround(top));
  part.width =
      std::max(1, static_cast<int>(std::lround(right)) - static_cast<int>(std::lround(left)));
  part.height =
      std::max(1, static_cast<int>(std::lround(bottom)) - static_cast<int>(std::lround(top)));
  // The same pixels: the part's middle where it was in the view.
  MapView drawn = view;
  drawn.width = part.width;
  drawn.height = part.height;
  drawn.centreLat = view.LatAt(part.top - frame.top + part.height / 2.0);
  drawn.centreLon = view.LonAt(part.left - frame.left + part.width / 2.0);
  view = drawn;
  return part;
}

// The colour bar's ticks, every other one or fewer where the bar is too short
// for their labels to stand apart (a band round the globe is a short bar):
// at least gap pixels between two.
void ThinTicks(std::vector<ColourBarTick>& ticks, int barHeight, double gap) {
  if (ticks.size() < 3) return;
  const double apart = (ticks[1].fraction - ticks[0].fraction) * barHeight;
  if (apart >= gap) return;
  const auto every = static_cast<std::size_t>(std::ceil(gap / std::max(apart, 1e-9)));
  std::vector<ColourBarTick> kept;
  for (std::size_t k = 0; k < ticks.size(); k += every) kept.push_back(ticks[k]);
  ticks = std::move(kept);
}

}  // namespace

ReportPicture PrepareReport(const ProgramState& state, const MapReport& report) {
  ReportPicture picture;
  const double scale = PictureScale(report.width, report.height);
  const MapFrame frame = PlotFrame(report.width, report.height, scale);
  // As the map window fits its view (MapSession::Prepare), but to the region
  // when one is given.
  MapView fitted = report.region ? RegionView(*report.region, frame.width, frame.height)
                                 : FitView(MapContents(state), frame.width, frame.height);
  fitted.width = frame.width;
  fitted.height = frame.height;
  // The map where the globe is, as the window draws it.
  MapView view;
  MapFrame globe = GlobeFrame(frame, fitted, view);
  if (report.region) globe = RegionPart(globe, *report.region, view);
  const ColourSpan colours =
      report.colours.value_or(report.region ? ColourSpan::View : ColourSpan::WholeGrid);
  const ValueRange gridRange = LoadedGridRange(state);
  picture.shading.assign(
      static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height), MapBackground);
  ValueRange range = gridRange;
  std::vector<float> samples;
  if (state.Grid.Valid) {
    range = ShadeGrid(state.Grid.Loaded, state.Grid.Method, view, gridRange, colours,
                      picture.shading.data(), report.palette,
                      report.contourStep > 0 ? &samples : nullptr);
  }
  MapScene& scene = picture.scene;
  scene = BuildScene(state, view, range, report.width, report.height, report.names, globe);
  if (report.lines) scene.lines = ViewLines(*report.lines, view);
  scene.scale = scale;
  ThinTicks(scene.colourBar, globe.height, 16 * scale);
  scene.palette = report.palette;
  scene.pointRadius *= scale;
  if (scale != 1) scene.graticule = Graticule(view, scale);
  if (report.title) scene.title = *report.title;
  if (!scene.colourBar.empty() && (report.caption || report.unit)) {
    scene.colourBarCaption = ColourBarCaption(state, report.caption, report.unit);
  }
  if (!samples.empty()) {
    scene.contours = TraceContours(samples, view.width, view.height, report.contourStep);
  }
  return picture;
}

}  // namespace quorvel
