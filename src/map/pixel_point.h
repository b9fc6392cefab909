#pragma once

namespace quorvel {

// A place within a map's view, in pixels from its top-left corner.
struct PixelPoint {
  double x = 0, y = 0;
};

}  // namespace quorvel
