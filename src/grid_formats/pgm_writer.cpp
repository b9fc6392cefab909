#include "grid_formats/pgm_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvel {

namespace {

// Whether a and b are the same place, apart from the rounding of a grid's
// header.
bool SamePlace(double a, double b) { return std::fabs(a - b) <= 1e-9 * 360; }

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// How the grid's columns lie round the globe.
struct GlobeColumns {
  std::int32_t written = 0;      // the columns of one turn
  std::int32_t firstAtZero = 0;  // the grid's column that lies at 0 E
};

GlobeColumns PlaceOnTheGlobe(const GridToWrite& grid) {
  const std::string covered = "; this grid covers " + Degrees(grid.south) + " to " +
                              Degrees(grid.North()) + " of latitude and " + Degrees(grid.west) +
                              " to " + Degrees(grid.East()) + " of longitude";
  if (!SamePlace(grid.south, -90) || !SamePlace(grid.North(), 90)) {
    throw GridWriteError("a PGM grid runs from pole to pole" + covered);
  }
  GlobeColumns placed;
  if (SamePlace(grid.columns * grid.lonStep, 360)) {
    placed.written = grid.columns;
  } else if (SamePlace((grid.columns - 1) * grid.lonStep, 360)) {
    placed.written = grid.columns - 1;
  } else {
    throw GridWriteError("a PGM grid goes all round the globe" + covered);
  }
  if (placed.written < 2) throw GridWriteError("a PGM grid has at least 2 columns" + covered);
  const double steps = grid.west / grid.lonStep;
  const double whole = std::nearbyint(steps);
  if (!SamePlace(whole * grid.lonStep, grid.west)) {
    throw GridWriteError("a PGM grid has a column at 0 E, and this grid's columns lie " +
                         Degrees(grid.west - whole * grid.lonStep) +
                         " degrees off the steps "
                         "from 0 E");
  }
  // The column at 0 E: -west/step columns east of the first, round the globe.
  const auto n = static_cast<std::int64_t>(placed.written);
  placed.firstAtZero = static_cast<std::int32_t>(((-static_cast<std::int64_t>(whole)) % n + n) % n);
  return placed;
}

// A decimal number m x 10^e, written as such: "-106.99", "0.003".
struct Decimal {
  std::int64_t digits = 0;
  int exponent = 0;

  std::string Text() const {
    std::string text = std::to_string(digits < 0 ? -digits : digits);
    if (exponent >= 0) {
      if (digits != 0) text.append(static_cast<std::size_t>(exponent), '0');
    } else {
      const auto decimals = static_cast<std::size_t>(-exponent);
      if (text.size() <= decimals) text.insert(0, decimals + 1 - text.size(), '0');
      text.insert(text.size() - decimals, ".");
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return (digits < 0 ? "-" : "") + text;
  }

  // The number as the reader parses it from the text.
  double Value() const {
    const std::string text = Text();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }
};

// A name as one line of a comment: its control characters made blanks.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return text;
}

struct SampleScale {
  Decimal offset, scale;
};

// The finest scale of 1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten
// (at most 1.5 times as coarse as the values allow), and an offset
// of the same power of ten at or below the lowest value, that give every
// value from lowest to highest a sample from 0 to 65535.
SampleScale ChooseScale(double lowest, double highest) {
  constexpr double LargestSample = 65535;
  // Never finer than a millionth of the values' size, so that the offset's
  // digits stay few; a grid of zeros takes any scale.
  double spread =
      std::max(highest - lowest, 1e-6 * std::max(std::fabs(lowest), std::fabs(highest)));
  if (spread == 0) spread = 1;
  const int start = static_cast<int>(std::floor(std::log10(spread / LargestSample))) - 1;
  for (int e = start;; ++e) {
    for (const std::int64_t m : {10, 15, 20, 25, 30, 40, 50, 60, 80}) {
      // 2.5 x 10^e is 25 x 10^(e-1): the offset's digits count in the finer power.
      const int unit = e - 1;
      const Decimal scale{m, unit};
      const Decimal offset{static_cast<std::int64_t>(std::floor(lowest / std::pow(10.0, unit))),
                           unit};
      const double o = offset.Value(), s = scale.Value();
      if (o <= lowest && (highest - o) / s <= LargestSample - 0.5) return {offset, scale};
    }
  }
}

}  // namespace

void WritePgm(const GridToWrite& grid, GridByteSink& sink) {
  const GlobeColumns globe = PlaceOnTheGlobe(grid);
  const auto columns = static_cast<std::size_t>(grid.columns);
  std::vector<float> values(columns);

  const auto written = static_cast<std::size_t>(globe.written);
  double lowest = INFINITY, highest = -INFINITY;
  for (std::int32_t r = 0; r < grid.rows; ++r) {
    grid.row(r, values.data());
    for (std::size_t c = 0; c < written; ++c) {
      const float v = values[c];
      if (!std::isfinite(v)) {
        throw GridWriteError(std::string("the PGM format holds no ") +
                             (std::isnan(v) ? "nodes without data" : "infinite values") +
                             ", and the node at " + NodeNamed(r, static_cast<std::int32_t>(c)) +
                             (std::isnan(v) ? " has none" : " is infinite") +
                             "; choose GTX, ISG or GeoTIFF");
      }
      lowest = std::min(lowest, static_cast<double>(v));
      highest = std::max(highest, static_cast<double>(v));
    }
  }
  const SampleScale chosen = ChooseScale(lowest, highest);
  const double offset = chosen.offset.Value(), scale = chosen.scale.Value();

  std::string header = "P5\n";
  if (!grid.name.empty()) header += "# Description " + OneLine(grid.name) + "\n";
  header += "# Offset " + chosen.offset.Text() + "\n# Scale " + chosen.scale.Text() + "\n";
  header += std::to_string(globe.written) + " " + std::to_string(grid.rows) + "\n65535\n";
  sink.Write(header);

  std::vector<char> bytes(2 * written);
  for (std::int32_t r = grid.rows - 1; r >= 0; --r) {
    grid.row(r, values.data());
    for (std::size_t k = 0; k < written; ++k) {
      const float v = values[(k + static_cast<std::size_t>(globe.firstAtZero)) % written];
      const double sample = std::nearbyint((static_cast<double>(v) - offset) / scale);
      const auto s = static_cast<std::uint16_t>(std::clamp(sample, 0.0, 65535.0));
      bytes[2 * k] = static_cast<char>(s >> 8);
      bytes[2 * k + 1] = static_cast<char>(s & 0xFF);
    }
    sink.Write({bytes.data(), bytes.size()});
  }
}

}  // namespace quorvel
