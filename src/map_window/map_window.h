#pragma once

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "map/map_scene.h"
#include "map/map_session.h"
#include "program/program_state.h"

namespace quorvel {

// The map itself: shades the loaded grid into its view and draws the scene
// over it; the pointer hovers, clicks, zooms with the wheel and drags. The
// shading is kept until the grid, the view or the size changes, so that a
// new keyboard point only draws the scene again.
class MapCanvas : public QWidget {
  Q_OBJECT

 public:
  MapCanvas(const ProgramState& state, QWidget* parent = nullptr);

  // The program's state changed: a new grid or point file fits the view to
  // them again; anything else draws the scene again.
  void StateChanged();
  void ResetView();
  // Zooms by factor about the view's middle; moves the map by a part of the
  // view's width and height (positive: the view goes east and north).
  void Zoom(double factor);
  void Move(double east, double north);
  // The colours span the whole grid's values, or the view's.
  void SetColourSpan(ColourSpan span);
  ColourSpan Colours() const { return session_.Colours(); }
  // The points named beside them, when few (key N).
  void SetNames(bool names);
  bool Names() const { return session_.Names(); }
  // The coastlines and borders shown or not (key L); shown from the start
  // when the coastline file is there. Why there are none, when its file
  // could not be read.
  void SetLinesShown(bool shown);
  bool LinesShown() const { return session_.LinesShown(); }
  const std::string& LinesProblem() const { return linesProblem_; }
  const MapScene& Scene() const { return session_.Scene(); }
  // The whole picture as shown.
  QImage Picture();

  std::function<void(const std::string&)> onHover;
  std::function<void(double lat, double lon)> onPick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent*) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  MapSession session_;
  std::string linesProblem_;
};

// The map window beside the main window: the canvas, a status line with the
// point under the pointer, and buttons to reset the view and save a picture.
class MapWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MapWindow(const ProgramState& state, QWidget* parent = nullptr);

  void StateChanged();
  MapCanvas* Canvas() const { return canvas_; }
  QLabel* StatusLine() const { return status_; }
  QPushButton* ColoursButton() const { return colours_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SavePicture();
  void ToggleColours();
  void ShowColourSpan();
  void UpdateTitle();

  const ProgramState& state_;
  MapCanvas* canvas_;
  QLabel* status_;
  QPushButton* colours_;
};

}  // namespace quorvel
