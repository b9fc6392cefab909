#include "map/line_raster.h"

#include <algorithm>
#include <cmath>

#include "map/line_look.h"

namespace quorvel {

namespace {

// The colour over what lies beneath, by its alpha.
Rgb Over(Rgb top, Rgb beneath) {
  const unsigned alpha = top >> 24;
  if (alpha == 0xFF) return top;
  const unsigned under = beneath >> 24;
  auto channel = [&](int shift) {
    const unsigned a = (top >> shift) & 0xFF, b = (beneath >> shift) & 0xFF;
    return (a * alpha + b * (255 - alpha)) / 255;
  };
  const unsigned outAlpha = alpha + under * (255 - alpha) / 255;
  return (outAlpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// Every pixel a segment passes, in steps of at most a pixel, each with
// the square of radius pixels around it.
template <typename Plot>
void Walk(const PixelPoint& a, const PixelPoint& b, int radius, Plot plot) {
  const double length = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  const int steps = std::max(1, static_cast<int>(std::ceil(length)));
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    const int x = static_cast<int>(std::floor(a.x + (b.x - a.x) * t));
    const int y = static_cast<int>(std::floor(a.y + (b.y - a.y) * t));
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) plot(x + dx, y + dy);
    }
  }
}

}  // namespace

void RasterizeLines(const std::vector<MapLine>& lines, int width, int height, Rgb* pixels) {
  // Halos first, then the lines over them, so that a crossing line's halo
  // never covers another line.
  // The last line that blended each pixel: a pixel is blended once a line,
  // however often the line passes it.
  std::vector<std::size_t> lastLine(static_cast<std::size_t>(width) * height);
  for (const bool halo : {true, false}) {
    std::fill(lastLine.begin(), lastLine.end(), 0);
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const MapLine& line = lines[index];
      const LineLook look = LookOf(line.kind);
      const Rgb colour = halo ? look.halo : look.colour;
      auto plot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        if (lastLine[at] == index + 1) return;
        lastLine[at] = index + 1;
        pixels[at] = Over(colour, pixels[at]);
      };
      for (std::size_t i = 1; i < line.points.size(); ++i) {
        Walk(line.points[i - 1], line.points[i], halo ? 1 : 0, plot);
      }
    }
  }
}

}  // namespace quorvel
