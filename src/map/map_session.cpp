/*
 * Keeps one map's view, shading and scene in step with the program state and the pointer. The
 * input handlers only alter the view and clear shaded_; Prepare does the costly work, taking new
 * files first, then fitting, shading and building the scene. Hit tests use the scene that Prepare
 * last built, so it has to run before hovering or clicking finds anything on the map.
 */
#include "map/map_session.h"

#include <algorithm>
#include <cmath>

#include "map/map_text.h"

namespace quorvel {

namespace {

// A press and release closer than this is a click, not a drag.
constexpr double ClickSlack = 3;

}  // namespace

void MapSession::TakeNewFiles() {
  // Another interpolation method: the same view, shaded again.
  if (state_.Grid.Method != method_) shaded_ = false;
  method_ = state_.Grid.Method;
  if (state_.Grid.Loads == gridLoads_ && state_.Points.Loads == pointLoads_) return;
  // Has to come before the counters are copied below, or a new grid would look like the old one
  // and keep its range.
  if (state_.Grid.Loads != gridLoads_) gridRange_ = LoadedGridRange(state_);
  gridLoads_ = state_.Grid.Loads;
  pointLoads_ = state_.Points.Loads;
  fitted_ = shaded_ = false;
}

bool MapSession::StateChanged() {
  // Read before TakeNewFiles, which copies the counter and would make this false every time.
  const bool newGrid = state_.Grid.Loads != gridLoads_;
  TakeNewFiles();
  return newGrid;
}

void MapSession::ResetView() { fitted_ = shaded_ = false; }

void MapSession::Settle() {
  view_.ClampToGlobe();
  // The view's middle as the map tells longitudes, where whole turns do not
  // change what the lookups give.
  if (state_.Grid.Valid && state_.Grid.Loaded.WrapsLongitude()) {
    view_.centreLon = ShownLongitude(state_, view_.centreLon);
  }
  shaded_ = false;
}

void MapSession::Zoom(double factor) {
  view_.ZoomAbout(factor, view_.width / 2.0, view_.height / 2.0);
  Settle();
}

void MapSession::Move(double east, double north) {
  // Pan moves the picture, not the view, hence the minus: Move(0.25, 0) on a view 800 pixels wide
  // shifts the map 200 pixels to the left.
  view_.Pan(-east * view_.width, north * view_.height);
  Settle();
}

void MapSession::Wheel(double steps, double x, double y) {
  if (steps == 0) return;
  const MapFrame frame = PlotFrame(width_, height_);
  // Steps multiply: two notches closer give 1.25 * 1.25 = 1.5625, one notch back gives 0.8.
  view_.ZoomAbout(std::pow(ZoomStep, steps), x - frame.left, y - frame.top);
  Settle();
}

void MapSession::SetColourSpan(ColourSpan span) {
  colours_ = span;
  shaded_ = false;
}

void MapSession::Resize(int oldWidth, int oldHeight, int width, int height) {
  width_ = width;
  height_ = height;
  if (fitted_ && oldWidth > 0 && oldHeight > 0) {
    const MapFrame was = PlotFrame(oldWidth, oldHeight);
    const MapFrame is = PlotFrame(width, height);
    // The larger ratio wins, so that neither direction loses area: a plot going from 800x600 to
    // 400x400 gives 2 and 1.5, and the degrees per pixel double. A view not yet fitted is left to
    // Prepare.
    view_.degreesPerPixel *= std::max(static_cast<double>(was.width) / is.width,
                                      static_cast<double>(was.height) / is.height);
  }
  shaded_ = false;
}

void MapSession::Press(double x, double y) {
  pressed_ = true;
  dragged_ = false;
  pressedX_ = lastX_ = x;
  pressedY_ = lastY_ = y;
}

bool MapSession::MoveTo(double x, double y) {
  if (!pressed_) return false;
  // Measured from the press, so 2 pixels across and 2 down make 4 and start a drag. Once set,
  // dragged_ stays set until the next press, even if the pointer returns. lastX_ and lastY_ wait
  // at the press meanwhile, so the first pan covers the slack too.
  if (std::fabs(x - pressedX_) + std::fabs(y - pressedY_) > ClickSlack) dragged_ = true;
  if (!dragged_) return false;
  const MapFrame frame = PlotFrame(width_, height_);
  view_.Pan(x - lastX_, y - lastY_, x - frame.left);
  lastX_ = x;
  lastY_ = y;
  Settle();
  return true;
}

std::optional<GeoPoint> MapSession::Release(double x, double y) {
  if (!pressed_) return std::nullopt;
  pressed_ = false;
  if (dragged_ || !OnMap(x, y)) return std::nullopt;
  return PointAt(x, y);
}

bool MapSession::OnMap(double x, double y) const {
  // The globe's part of the map as last drawn: not its margins, the colour
  // bar, the bands beyond the poles or the window's other controls.
  const MapFrame& frame = scene_.frame;
  // Negated as a whole so that a NaN position counts as off the map.
  if (!(x >= frame.left && x < frame.left + frame.width && y >= frame.top &&
        y < frame.top + frame.height)) {
    return false;
  }
  return std::fabs(PointAt(x, y).lat) <= 90;
}

GeoPoint MapSession::PointAt(double x, double y) const {
  // view_ covers the whole plot frame, while scene_.frame may be only the globe's part of it, so
  // positions are taken from the plot's corner.
  const MapFrame frame = PlotFrame(width_, height_);
  return {view_.LatAt(y - frame.top), ShownLongitude(state_, view_.LonAt(x - frame.left))};
}

std::string MapSession::Hover(double x, double y) const {
  if (!OnMap(x, y)) return "";
  const GeoPoint point = PointAt(x, y);
  return HoverText(state_, point.lat, point.lon);
}

void MapSession::Prepare(int width, int height) {
  TakeNewFiles();
  width_ = width;
  height_ = height;
  const MapFrame plot = PlotFrame(width, height);
  if (!fitted_) {
    view_ = FitView(MapContents(state_), plot.width, plot.height);
    fitted_ = true;
  }
  if (view_.width != plot.width || view_.height != plot.height) shaded_ = false;
  view_.width = plot.width;
  view_.height = plot.height;
  // The map is drawn where the globe is: nothing beyond the poles or past
  // one turn of longitudes.
  MapView drawn;
  const MapFrame frame = GlobeFrame(plot, view_, drawn);
  if (!shaded_) {
    // With no grid nothing overwrites this fill, and the map stays plain background.
    shading_.assign(static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height),
                    MapBackground);
    range_ = gridRange_;
    if (state_.Grid.Valid)
      range_ = ShadeGrid(state_.Grid.Loaded, state_.Grid.Method, drawn, gridRange_, colours_,
                         shading_.data());
    shaded_ = true;
  }
  // Replaces the whole scene, so the lines can only be added afterwards.
  scene_ = BuildScene(state_, drawn, range_, width, height, names_, frame);
  if (linesShown_ && lines_) scene_.lines = ViewLines(*lines_, drawn);
}

}  // namespace quorvel
