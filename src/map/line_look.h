#pragma once

#include "map/colour_scale.h"
#include "map/geo_lines.h"

namespace quorvel {

// How a kind of line is drawn, the same in every painter: its colour
// (0xAARRGGBB) and width in pixels, over a halo LineHalo pixels wider on
// each side.
struct LineLook {
  Rgb colour;
  Rgb halo;
  double width;
};

inline constexpr double LineHalo = 1;

constexpr LineLook LookOf(LineKind kind) {
  switch (kind) {
    case LineKind::Coast:
      return {0xFF202020u, 0x99FFFFFFu, 1.2};
    case LineKind::Border:
      return {0xE0303030u, 0x55FFFFFFu, 0.8};
    case LineKind::Overlay:
      break;
  }
  return {0xFFB0006Au, 0x99FFFFFFu, 1.5};
}

}  // namespace quorvel
