/*
 * Fills the whole table on the first call, which C++ makes thread-safe, then answers by unchecked
 * index.
 */
#include "number_text/power_of_ten.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace quorvel::detail {

namespace {

struct LargePowerTable {
  std::array<Extended, MaxPowerOfTen + 1> values{};
  LargePowerTable() {
    char text[16];
    for (int j = 0; j <= MaxPowerOfTen; ++j) {
      std::snprintf(text, sizeof text, "1e%d", j);
      // Each power is parsed separately, since repeated multiplication by ten would accumulate
      // rounding errors past 10^27.
      values[j] = std::strtold(text, nullptr);
    }
  }
};

}  // namespace

Extended LargePowerOfTen(int j) {
  static const LargePowerTable table;
  return table.values[j];
}

}  // namespace quorvel::detail
