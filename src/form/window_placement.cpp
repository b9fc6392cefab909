/*
 * Works out window positions and sizes by arithmetic on rectangles alone. FitBeside settles the
 * size first, then leaves the choice of side to PlaceBeside; both, like FitOnScreen, clamp
 * positions through Within. FittedDpi stands apart and scales the layout's client area to the
 * monitor.
 */
#include "form/window_placement.h"

#include <algorithm>
#include <cmath>

#include "form/form_layout.h"

namespace quorvel {

namespace {

constexpr int Gap = 8;  // pixels between the two windows

// The position from lowest to highest, or lowest where there is no room.
int Within(int position, int lowest, int highest) {
  // The outer max lets lowest win: a window 900 high on a screen from 0 to 800 has highest -100
  // and lands at 0.
  return std::max(lowest, std::min(position, highest));
}

}  // namespace

ScreenPoint PlaceBeside(const ScreenRect& main, int width, int height, const ScreenRect& screen) {
  const int y = Within(main.top, screen.top, screen.Bottom() - height);
  const int right = main.Right() + Gap, left = main.left - Gap - width;
  if (right + width <= screen.Right()) return {right, y};
  if (left >= screen.left) return {left, y};
  const bool moreRoomRight = screen.Right() - main.Right() >= main.left - screen.left;
  return {Within(moreRoomRight ? right : left, screen.left, screen.Right() - width), y};
}

ScreenRect FitOnScreen(const ScreenRect& window, const ScreenRect& screen) {
  ScreenRect fitted = window;
  fitted.width = std::min(window.width, screen.width);
  fitted.height = std::min(window.height, screen.height);
  fitted.left = Within(window.left, screen.left, screen.Right() - fitted.width);
  fitted.top = Within(window.top, screen.top, screen.Bottom() - fitted.height);
  return fitted;
}

ScreenRect FitBeside(const ScreenRect& main, int width, int height, const ScreenRect& screen,
                     int least) {
  height = std::min(height, screen.height);
  const int room = std::max(screen.Right() - main.Right(), main.left - screen.left) - Gap;
  // A width cut to room exactly fills the roomier side, so PlaceBeside still finds a place there.
  if (width > room) width = room >= least ? room : std::min(width, screen.width);
  const ScreenPoint at = PlaceBeside(main, width, height, screen);
  return {at.x, at.y, width, height};
}

int FittedDpi(int monitorDpi, const ScreenRect& work, int frameWidth, int frameHeight) {
  const double fits = std::min((work.width - frameWidth) * 96.0 / layout::ClientWidth,
                               (work.height - frameHeight) * 96.0 / layout::ClientHeight);
  // Rounded down so that the layout still fits: 1358 x 701 inside the frame gives 141.2 and 102.1,
  // hence 102 on a 120 monitor.
  return std::max(48, std::min(monitorDpi, static_cast<int>(std::floor(fits))));
}

}  // namespace quorvel
