/*
 * Turns values into colours through one table of 256 steps per palette; the tables are built
 * together on the first lookup and only read after that. ValueColour brings a value to t, its
 * share of the way from minimum to maximum, and PaletteColour takes the nearest step of the table.
 * PaletteSpan stands apart from this path: ValueColour does not call it, so a caller who wants
 * zero at a diverging palette's middle widens the range first.
 */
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

Rgb ViridisColour(double t) {
  Rgb colour = 0xFF000000u;
  for (int channel = 0; channel < 3; ++channel) {
    double v = 0;
    // Horner's rule, from the coefficient of t^6 down to the constant.
    for (int c = 6; c >= 0; --c) v = v * t + Coefficients[channel][c];
    const auto byte = static_cast<Rgb>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    colour |= byte << (16 - 8 * channel);
  }
  return colour;
}

// The colour between stops at even steps of t, each channel mixed linearly.
template <std::size_t N>
Rgb BetweenStops(const Rgb (&stops)[N], double t) {
  const double at = std::clamp(t, 0.0, 1.0) * (N - 1);
  // At t = 1 there is no stop after the last, so k is held at N - 2 and f becomes 1. With five
  // stops, t = 0.6 gives at = 2.4: 40% of the way from the third stop to the fourth.
  const auto k = std::min(static_cast<std::size_t>(at), N - 2);
  const double f = at - static_cast<double>(k);
  // The stops are written without alpha, so full opacity is set here.
  Rgb colour = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = (stops[k] >> shift) & 0xFF, b = (stops[k + 1] >> shift) & 0xFF;
    colour |= static_cast<Rgb>(std::lround(a + (b - a) * f)) << shift;
  }
  return colour;
}

// Deep blue through white to deep red: negative values cold, positive warm.
Rgb BalanceColour(double t) {
  static constexpr Rgb Stops[] = {0x1B2A6B, 0x3F79C2, 0xF7F7F7, 0xCF5446, 0x6B0E1C};
  return BetweenStops(Stops, t);
}

// Dark to light, short of black and white so that the frame and the
// background stay apart from the shading.
Rgb GreyColour(double t) {
  static constexpr Rgb Stops[] = {0x202020, 0xF0F0F0};
  return BetweenStops(Stops, t);
}

constexpr PaletteRow Palettes[] = {
    {Palette::Viridis, "viridis", false, ViridisColour},
    {Palette::Balance, "balance", true, BalanceColour},
    {Palette::Grey, "grey", false, GreyColour},
};

// Rows in the order of the enumeration, which indexes them.
constexpr bool InEnumOrder() {
  for (std::size_t k = 0; k < std::size(Palettes); ++k) {
    if (static_cast<std::size_t>(Palettes[k].palette) != k) return false;
  }
  return true;
}
static_assert(InEnumOrder());

constexpr int Steps = 256;
using Table = std::array<Rgb, Steps>;

Table BuildTable(Rgb (*colour)(double t)) {
  Table table{};
  // Dividing by 255, not 256, puts the last step exactly at t = 1.
  for (int k = 0; k < Steps; ++k)
    table[static_cast<std::size_t>(k)] = colour(k / double(Steps - 1));
  return table;
}

const Table& TableOf(Palette palette) {
  static const std::array<Table, std::size(Palettes)> tables = [] {
    std::array<Table, std::size(Palettes)> built{};
    for (std::size_t k = 0; k < built.size(); ++k) built[k] = BuildTable(Palettes[k].colour);
    return built;
  }();
  return tables[static_cast<std::size_t>(palette)];
}

}  // namespace

std::span<const PaletteRow> PaletteTable() { return Palettes; }

std::optional<Palette> PaletteNamed(std::string_view name) {
  for (const PaletteRow& row : Palettes) {
    if (name == row.name) return row.palette;
  }
  return std::nullopt;
}

std::string PaletteNames(const char* separator, const char* lastSeparator) {
  std::string names;
  for (std::size_t k = 0; k < std::size(Palettes); ++k) {
    if (k > 0) names += k + 1 == std::size(Palettes) ? lastSeparator : separator;
    names += Palettes[k].name;
  }
  return names;
}

Rgb PaletteColour(Palette palette, double t) {
  const Table& table = TableOf(palette);
  // Negated so that NaN, which fails every comparison, ends here and is never cast to an index.
  if (!(t > 0)) return table.front();
  if (t >= 1) return table.back();
  // Rounds to the nearest step: t = 0.5 gives 127.5 + 0.5 = 128. As t is below 1, the index is at
  // most 255.
  return table[static_cast<std::size_t>(t * (Steps - 1) + 0.5)];
}

Rgb ScaleColour(double t) { return PaletteColour(Palette::Viridis, t); }

Rgb ValueColour(float value, float minimum, float maximum, Palette palette) {
  if (!(maximum > minimum)) return PaletteColour(palette, 0.5);
  // Widened before subtracting, so that the distance between two huge floats of opposite sign does
  // not overflow.
  return PaletteColour(
      palette, (static_cast<double>(value) - minimum) / (static_cast<double>(maximum) - minimum));
}

void PaletteSpan(Palette palette, float& minimum, float& maximum) {
  if (!Palettes[static_cast<std::size_t>(palette)].diverging) return;
  // -2 to 5 becomes -5 to 5; a range that only touches zero, such as 0 to 5, stays as it is.
  if (minimum < 0 && maximum > 0) {
    const float reach = std::max(-minimum, maximum);
    minimum = -reach;
    maximum = reach;
  }
}

}  // namespace quorvel
