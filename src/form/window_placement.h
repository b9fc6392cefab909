#pragma once

namespace quorvel {

// A rectangle of the screen, in pixels.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

// Where a window of width x height goes beside the main window, on the
// screen's free area: to its right where there is room, else to its left,
// else as far to the side with more room as the screen allows; level with
// the main window's top, moved up or down only to stay on the screen.
// Gives the window's outer top-left corner.
struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};
ScreenPoint PlaceBeside(const ScreenRect& main, int width, int height, const ScreenRect& screen);

// A window that would take the rectangle (its outer frame), made to fit the
// screen's free area: no wider or taller than it, moved onto it.
ScreenRect FitOnScreen(const ScreenRect& window, const ScreenRect& screen);

// A window of width x height beside the main window: as wide as it wants
// where the screen has room for it on a side; else as wide as the roomier
// side allows, when that is at least least wide, so that it covers none of
// the main window; else over it, as wide as the screen allows. Never taller
// than the screen. Gives its outer rectangle.
ScreenRect FitBeside(const ScreenRect& main, int width, int height, const ScreenRect& screen,
                     int least);

// The pixels per inch to lay the main window out at on a monitor of
// monitorDpi whose free area is work: the monitor's own, or lower, as far as
// the whole layout and the window's frame (frameWidth x frameHeight) need to
// fit the area; never below half of 96.
int FittedDpi(int monitorDpi, const ScreenRect& work, int frameWidth, int frameHeight);

}  // namespace quorvel
