#pragma once

// windows.h before the other Windows headers, which need it.
#include <windows.h>

#include <functional>
#include <string>

#include "map/map_session.h"
#include "program/program_state.h"
#include "win32_window/owner_procedure.h"

namespace quorvel {

// The map window of the Windows window: one resizable native window,
// "Grid map – " and the grid file's name, drawn with GDI+ from the session's
// scene as the Qt map draws it. A status line tells the point under the
// pointer; a click gives its point (onPick); the wheel zooms about the
// pointer, a drag pans; R or Home fits again, + and - zoom, the arrows move,
// C toggles the colours' span, N the points' names. "Save picture…" writes
// a PNG.
class Win32MapWindow {
 public:
  // The status line's and the buttons' control ids.
  static constexpr int StatusId = 100;
  static constexpr int ResetId = 101, ColoursId = 102, SaveId = 103;

  Win32MapWindow(const ProgramState& state, HINSTANCE instance, HWND owner);
  ~Win32MapWindow();
  Win32MapWindow(const Win32MapWindow&) = delete;
  Win32MapWindow& operator=(const Win32MapWindow&) = delete;

  HWND Window() const { return window_; }
  // Shows it beside the owner the first time, raised every time.
  void Show();
  // The program's state changed: a new grid or point file, or a keyboard point.
  void StateChanged();

  std::function<void(double lat, double lon)> onPick;

 private:
  template <typename Owner>
  friend LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void Layout();
  void Paint();
  void Redraw();
  void SetStatus(const std::string& text);
  void ShowColourSpan();
  void SavePicture();
  bool Key(WPARAM key);
  void UpdateTitle();
  // The map's room, the client area above the bar, in device pixels and in
  // the scene's pixels (those over the monitor's scale).
  SIZE CanvasSize() const;
  SIZE SceneSize() const;
  int Scaled(int length) const { return static_cast<int>(length * scale_ + 0.5); }

  const ProgramState& state_;
  HINSTANCE instance_;
  HWND owner_;
  HWND window_ = nullptr;
  HWND status_ = nullptr, reset_ = nullptr, colours_ = nullptr, save_ = nullptr;
  HFONT font_ = nullptr;
  MapSession session_;
  SIZE size_{0, 0};   // the scene's
  double scale_ = 1;  // device pixels a scene pixel, the monitor's scale
  bool placed_ = false;
  bool tracking_ = false;  // the pointer's leaving is asked to be told
};

}  // namespace quorvel
