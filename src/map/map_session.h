#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/map_scene.h"

namespace quorvel {

// One step of zooming: a wheel's notch, a + key.
inline constexpr double ZoomStep = 1.25;

// A point of latitude and longitude, in degrees.
struct GeoPoint {
  double lat = 0, lon = 0;
};

// The map as a window shows it, with no toolkit: the view and what it is
// fitted to, the colours' span, the shading kept until the grid, the view or
// the size changes (a new keyboard point only builds the scene again), and
// the pointer's presses, drags and clicks. Every window's map forwards its
// events here and draws Scene() over Shading(). Positions are the picture's
// pixels.
class MapSession {
 public:
  explicit MapSession(const ProgramState& state) : state_(state) {}

  // The program's state changed. True when the grid is another one, so that
  // what the status line told is of a grid gone.
  bool StateChanged();
  // Fits the view to the grid and the points again.
  void ResetView();
  // Zooms by factor about the view's middle; moves the map by a part of the
  // view's width and height (positive: the view goes east and north).
  void Zoom(double factor);
  void Move(double east, double north);
  // Wheel steps (positive: closer) about a position.
  void Wheel(double steps, double x, double y);
  void SetColourSpan(ColourSpan span);
  ColourSpan Colours() const { return colours_; }
  void SetNames(bool names) { names_ = names; }
  bool Names() const { return names_; }
  // The coastlines, borders and overlays the map draws while they are shown
  // (key L); null for none.
  void SetLines(std::shared_ptr<const GeoLines> lines) { lines_ = std::move(lines); }
  bool HasLines() const { return lines_ != nullptr; }
  void SetLinesShown(bool shown) { linesShown_ = shown; }
  bool LinesShown() const { return linesShown_; }
  // The picture was resized: the same centre, at a scale that keeps all that
  // was shown in view (a smaller window shows the same area smaller).
  void Resize(int oldWidth, int oldHeight, int width, int height);

  // The left button went down; the pointer moved (true when it dragged the
  // map, which is then to be drawn again); the button came up (the point
  // clicked, when it was a click on the map and not a drag).
  void Press(double x, double y);
  bool MoveTo(double x, double y);
  std::optional<GeoPoint> Release(double x, double y);
  // The status line for the point under the pointer; empty off the map.
  std::string Hover(double x, double y) const;
  // The point under a position, its longitude as the map tells it.
  GeoPoint PointAt(double x, double y) const;
  // Whether a position lies on the globe as the map was last drawn: only
  // there does a click choose a point.
  bool OnMap(double x, double y) const;

  // Brings the view, the shading and the scene up to date for a picture of
  // width x height pixels.
  void Prepare(int width, int height);
  const MapScene& Scene() const { return scene_; }
  // The view's shading: Scene().view.height rows of Scene().view.width
  // colours, drawn at the frame's top-left corner.
  const std::vector<Rgb>& Shading() const { return shading_; }

 private:
  void TakeNewFiles();
  // After the view moved: kept on the globe, its middle's longitude as the
  // map tells it, to be shaded again.
  void Settle();

  const ProgramState& state_;
  MapView view_;
  ValueRange range_;      // the colours' span, as drawn
  ValueRange gridRange_;  // the whole grid's
  ColourSpan colours_ = ColourSpan::WholeGrid;
  bool names_ = false;
  std::shared_ptr<const GeoLines> lines_;
  bool linesShown_ = false;
  std::vector<Rgb> shading_;
  MapScene scene_;
  int width_ = 0, height_ = 0;
  bool fitted_ = false;
  bool shaded_ = false;
  std::uint32_t gridLoads_ = ~0u, pointLoads_ = ~0u;
  InterpolationMethod method_ = InterpolationMethod::Bilinear;  // of the shading
  double pressedX_ = 0, pressedY_ = 0, lastX_ = 0, lastY_ = 0;
  bool pressed_ = false, dragged_ = false;
};

}  // namespace quorvel
