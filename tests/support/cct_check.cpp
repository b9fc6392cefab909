/*
 * Checks a loaded grid's lookups against PROJ's cct, run once over a file of random points. The
 * points are also kept in memory, and cct's lines are read back in the same order, which pairs
 * each answer with its point. Disagreements become test failures, and the largest difference is
 * returned.
 */
#include "support/cct_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <utility>
#include <vector>

namespace quorvel::testing {

bool CctAvailable() { return std::system("cct --version >/dev/null 2>&1") == 0; }

double ExpectAgreesWithCct(const LoadedGrid& grid, const std::string& gridPath,
                           const std::string& scratch, int count, unsigned seed, double south,
                           double north, double west, double east) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> lat(south, north), lon(west, east);
  std::vector<std::pair<double, double>> points;
  const std::string input = scratch + "/points.cct";
  {
    std::ofstream out(input);
    for (int k = 0; k < count; ++k) {
      char line[64];
      // Both sides must see the same number, so the text rounded to six decimals is parsed back
      // and kept, not the raw draw. cct takes longitude first; points holds latitude first.
      std::snprintf(line, sizeof line, "%.6f %.6f", lon(random), lat(random));
      double x, y;
      std::sscanf(line, "%lf %lf", &x, &y);
      points.emplace_back(y, x);
      out << line << " 0\n";
    }
  }
  // The points have height 0 and the multiplier of 1 adds the grid's value, so the height cct
  // prints is that value.
  const std::string command =
      "cct -d 6 +proj=vgridshift +grids=" + gridPath + " +multiplier=1 " + input;
  FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (pipe == nullptr) return INFINITY;
  double worst = 0;
  for (const auto& [y, x] : points) {
    double px, py, height, time;
    if (std::fscanf(pipe, "%lf %lf %lf %lf", &px, &py, &height, &time) != 4) {
      ADD_FAILURE() << "cct gave no line for " << y << " " << x;
      break;
    }
    const GridValue lookup = grid.ValueAt(static_cast<float>(y), static_cast<float>(x));
    if (!lookup.HasValue()) {
      ADD_FAILURE() << "no value at " << y << " " << x;
      // cct's line is already consumed, so skipping the point keeps both sequences in step.
      continue;
    }
    worst = std::max(worst, std::fabs(lookup.value - height));
    EXPECT_NEAR(lookup.value, height, 0.0005) << y << " " << x;
  }
  EXPECT_EQ(::pclose(pipe), 0);
  return worst;
}

}  // namespace quorvel::testing
