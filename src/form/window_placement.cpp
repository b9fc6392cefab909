#include "form/window_placement.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr int Gap = 8;  // pixels between the two windows

// The position from lowest to highest, or lowest where there is no room.
int Within(int position, int lowest, int highest) {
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

}  // namespace quorvel
