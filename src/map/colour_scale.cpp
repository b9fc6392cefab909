#include "map/colour_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

// A polynomial fit of the viridis scale, one per channel, from its darkest
// (t = 0) to its brightest (t = 1) colour.
constexpr double Coefficients[3][7] = {
    {0.2777273272234177, 0.1050930431085774, -0.3308618287255563, -4.634230498983486,
     6.228269936347081, 4.776384997670288, -5.435455855934631},
    {0.005407344544966578, 1.404613529898575, 0.214847559468213, -5.799100973351585,
     14.17993336680509, -13.74514537774601, 4.645852612178535},
    {0.3340998053353061, 1.384590162594685, 0.09509516302823659, -19.33244095627987,
     56.69055260068105, -65.35303263337234, 26.3124352495832},
};

constexpr int Steps = 256;

std::array<Rgb, Steps> BuildTable() {
  std::array<Rgb, Steps> table{};
  for (int k = 0; k < Steps; ++k) {
    const double t = k / double(Steps - 1);
    Rgb colour = 0xFF000000u;
    for (int channel = 0; channel < 3; ++channel) {
      double v = 0;
      for (int c = 6; c >= 0; --c) v = v * t + Coefficients[channel][c];
      const auto byte = static_cast<Rgb>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
      colour |= byte << (16 - 8 * channel);
    }
    table[static_cast<std::size_t>(k)] = colour;
  }
  return table;
}

const std::array<Rgb, Steps> Table = BuildTable();

}  // namespace

Rgb ScaleColour(double t) {
  if (!(t > 0)) return Table.front();
  if (t >= 1) return Table.back();
  return Table[static_cast<std::size_t>(t * (Steps - 1) + 0.5)];
}

Rgb ValueColour(float value, float minimum, float maximum) {
  if (!(maximum > minimum)) return ScaleColour(0.5);
  return ScaleColour((static_cast<double>(value) - minimum) /
                     (static_cast<double>(maximum) - minimum));
}

}  // namespace quorvel
