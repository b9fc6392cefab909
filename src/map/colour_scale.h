#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// Colours as 0xAARRGGBB.
using Rgb = std::uint32_t;

inline constexpr Rgb NoDataGrey = 0xFF909090u;
inline constexpr Rgb MapBackground = 0xFFFFFFFFu;

// A perceptually uniform scale from dark violet through blue and green to
// yellow (viridis-like), at t in [0, 1]; t outside is held at the ends.
Rgb ScaleColour(double t);

// The colour scales a map may be shaded with, each a row of the palette
// table below. Viridis is the map's own.
enum class Palette { Viridis, Balance, Grey };

struct PaletteRow {
  Palette palette;
  const char* name;  // as the user names it: "viridis"
  // A diverging scale: its middle (white) stands for zero, so that its
  // colours span values symmetric about zero when they straddle it.
  bool diverging;
  // The exact colour at t in [0, 1]; the scale is drawn from 256 steps of it.
  Rgb (*colour)(double t);
};

// Every palette, in the order the user is told of them.
std::span<const PaletteRow> PaletteTable();
std::optional<Palette> PaletteNamed(std::string_view name);
// The palettes' names joined by separator, the last by lastSeparator:
// "viridis, balance or grey".
std::string PaletteNames(const char* separator, const char* lastSeparator);

// The palette's colour at t in [0, 1]; t outside is held at the ends, NaN
// gives the lower end.
Rgb PaletteColour(Palette palette, double t);

// The colour of a value on the scale from minimum to maximum. A grid of one
// value shows the scale's middle.
Rgb ValueColour(float value, float minimum, float maximum, Palette palette = Palette::Viridis);

// The values a palette's colours span, for values from minimum to maximum:
// for a diverging palette, made symmetric about zero when they straddle it
// (so that zero is white); else as they are.
void PaletteSpan(Palette palette, float& minimum, float& maximum);

}  // namespace quorvel
