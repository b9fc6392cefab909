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
  if (state_.Grid.Loads != gridLoads_) gridRange_ = LoadedGridRange(state_);
  gridLoads_ = state_.Grid.Loads;
  pointLoads_ = state_.Points.Loads;
  fitted_ = shaded_ = false;
}

bool MapSession::StateChanged() {
  const bool newGrid = state_.Grid.Loads != gridLoads_;
  TakeNewFiles();
  return newGrid;
}

void MapSession::ResetView() { fitted_ = shaded_ = false; }

void MapSession::Zoom(double factor) {
  view_.ZoomAbout(factor, view_.width / 2.0, view_.height / 2.0);
  view_.ClampToGlobe();
  shaded_ = false;
}

void MapSession::Move(double east, double north) {
  view_.Pan(-east * view_.width, north * view_.height);
  view_.ClampToGlobe();
  shaded_ = false;
}

void MapSession::Wheel(double steps, double x, double y) {
  if (steps == 0) return;
  const MapFrame frame = PlotFrame(width_, height_);
  view_.ZoomAbout(std::pow(ZoomStep, steps), x - frame.left, y - frame.top);
  view_.ClampToGlobe();
  shaded_ = false;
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
  if (std::fabs(x - pressedX_) + std::fabs(y - pressedY_) > ClickSlack) dragged_ = true;
  if (!dragged_) return false;
  view_.Pan(x - lastX_, y - lastY_);
  view_.ClampToGlobe();
  lastX_ = x;
  lastY_ = y;
  shaded_ = false;
  return true;
}

std::optional<GeoPoint> MapSession::Release(double x, double y) {
  if (!pressed_) return std::nullopt;
  pressed_ = false;
  if (dragged_) return std::nullopt;
  return PointAt(x, y);
}

GeoPoint MapSession::PointAt(double x, double y) const {
  const MapFrame frame = PlotFrame(width_, height_);
  return {view_.LatAt(y - frame.top), view_.LonAt(x - frame.left)};
}

std::string MapSession::Hover(double x, double y) const {
  const GeoPoint point = PointAt(x, y);
  return HoverText(state_, point.lat, point.lon);
}

void MapSession::Prepare(int width, int height) {
  TakeNewFiles();
  width_ = width;
  height_ = height;
  const MapFrame frame = PlotFrame(width, height);
  if (!fitted_) {
    view_ = FitView(MapContents(state_), frame.width, frame.height);
    fitted_ = true;
  }
  if (view_.width != frame.width || view_.height != frame.height) shaded_ = false;
  view_.width = frame.width;
  view_.height = frame.height;
  if (!shaded_) {
    shading_.assign(static_cast<std::size_t>(view_.width) * static_cast<std::size_t>(view_.height),
                    MapBackground);
    range_ = gridRange_;
    if (state_.Grid.Valid)
      range_ = ShadeGrid(state_.Grid.Loaded, state_.Grid.Method, view_, gridRange_, colours_,
                         shading_.data());
    shaded_ = true;
  }
  scene_ = BuildScene(state_, view_, range_, width, height, names_);
  if (linesShown_ && lines_) scene_.lines = ViewLines(*lines_, view_);
}

}  // namespace quorvel
