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
  const MapFrame globe = GlobeFrame(frame, fitted, view);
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
