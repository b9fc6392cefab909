// Lines drawn into pixels without a toolkit, for pictures no painter draws.
#include "map/line_raster.h"

#include <gtest/gtest.h>

#include <vector>

#include "map/line_look.h"

namespace quorvel {
namespace {

// A coast across a 9 x 5 picture: dark along its row, its halo's light
// colour blended over the row beside, nothing further, nothing outside.
TEST(LineRaster, ALineOverItsHaloOverWhatLiesBeneath) {
  constexpr int Width = 9, Height = 5;
  constexpr Rgb Beneath = 0xFF0000FFu;  // opaque blue
  std::vector<Rgb> pixels(Width * Height, Beneath);
  const std::vector<MapLine> lines = {{LineKind::Coast, {{-3.0, 2.5}, {12.0, 2.5}}}};
  RasterizeLines(lines, Width, Height, pixels.data());
  for (int x = 0; x < Width; ++x) {
    EXPECT_EQ(pixels[2 * Width + x], LookOf(LineKind::Coast).colour) << x;
    for (const int y : {1, 3}) {
      const Rgb halo = pixels[y * Width + x];
      EXPECT_NE(halo, Beneath) << x;
      EXPECT_GT((halo >> 16) & 0xFF, 0u) << x;  // white blended in
      EXPECT_EQ(halo >> 24, 0xFFu) << x;
    }
    EXPECT_EQ(pixels[0 * Width + x], Beneath) << x;
    EXPECT_EQ(pixels[4 * Width + x], Beneath) << x;
  }
  // A line that turns back over itself blends its halo once.
  std::vector<Rgb> once(Width * Height, Beneath), twice(Width * Height, Beneath);
  RasterizeLines({{LineKind::Coast, {{0.5, 0.5}, {8.5, 0.5}}}}, Width, Height, once.data());
  RasterizeLines({{LineKind::Coast, {{0.5, 0.5}, {8.5, 0.5}, {0.5, 0.5}}}}, Width, Height,
                 twice.data());
  EXPECT_EQ(once, twice);
}

}  // namespace
}  // namespace quorvel
