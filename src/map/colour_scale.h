#pragma once

#include <cstdint>

namespace quorvel {

// Colours as 0xAARRGGBB.
using Rgb = std::uint32_t;

inline constexpr Rgb NoDataGrey = 0xFF909090u;
inline constexpr Rgb MapBackground = 0xFFFFFFFFu;

// A perceptually uniform scale from dark violet through blue and green to
// yellow (viridis-like), at t in [0, 1]; t outside is held at the ends.
Rgb ScaleColour(double t);

// The colour of a value on the scale from minimum to maximum. A grid of one
// value shows the scale's middle.
Rgb ValueColour(float value, float minimum, float maximum);

}  // namespace quorvel
