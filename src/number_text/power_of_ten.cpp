#include "number_text/power_of_ten.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace quorvel {

namespace {

// 5^27 < 2^64, so every power up to 10^27 fits the 64-bit significand exactly.
constexpr int ExactPowers = 28;

constexpr std::array<Extended, ExactPowers> MakeExactPowers() {
  std::array<Extended, ExactPowers> powers{};
  Extended p = 1;
  for (int j = 0; j < ExactPowers; ++j) {
    powers[j] = p;
    p *= 10;
  }
  return powers;
}

constexpr std::array<Extended, ExactPowers> ExactPowerTable = MakeExactPowers();

struct LargePowerTable {
  std::array<Extended, MaxPowerOfTen + 1> values{};
  LargePowerTable() {
    char text[16];
    for (int j = 0; j <= MaxPowerOfTen; ++j) {
      std::snprintf(text, sizeof text, "1e%d", j);
      values[j] = std::strtold(text, nullptr);
    }
  }
};

}  // namespace

Extended PowerOfTen(int j) {
  if (j < ExactPowers) return ExactPowerTable[j];
  static const LargePowerTable table;
  return table.values[j];
}

}  // namespace quorvel
