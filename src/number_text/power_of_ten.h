#pragma once

#include <array>

#include "number_text/extended.h"

namespace quorvel {

// The largest power of ten that the table holds: beyond it every power is
// outside the extended range.
inline constexpr int MaxPowerOfTen = 4932;

// Up to 10^27 every power of ten is exact in extended: 5^27 < 2^64.
inline constexpr int ExactPowersOfTen = 28;

namespace detail {
inline constexpr std::array<Extended, ExactPowersOfTen> ExactPowerTable = [] {
  std::array<Extended, ExactPowersOfTen> powers{};
  Extended p = 1;
  for (Extended& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();
Extended LargePowerOfTen(int j);
}  // namespace detail

// 10^j as an extended value, for 0 <= j <= MaxPowerOfTen. Up to 10^27 the
// value is exact; above, it is the correctly rounded extended value.
inline Extended PowerOfTen(int j) {
  return j < ExactPowersOfTen ? detail::ExactPowerTable[j] : detail::LargePowerOfTen(j);
}

}  // namespace quorvel
