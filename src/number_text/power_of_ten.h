#pragma once

#include "number_text/extended.h"

namespace quorvel {

// The largest power of ten that the table holds: beyond it every power is
// outside the extended range.
inline constexpr int MaxPowerOfTen = 4932;

// Up to 10^27 every power of ten is exact in extended: 5^27 < 2^64.
inline constexpr int ExactPowersOfTen = 28;

namespace detail {
constexpr Extended ExactPowerOfTen(int j) {
  Extended p = 1;
  for (int i = 0; i < j; ++i) p *= 10;
  return p;
}
inline constexpr Extended ExactPowerTable[ExactPowersOfTen] = {
    ExactPowerOfTen(0),  ExactPowerOfTen(1),  ExactPowerOfTen(2),  ExactPowerOfTen(3),
    ExactPowerOfTen(4),  ExactPowerOfTen(5),  ExactPowerOfTen(6),  ExactPowerOfTen(7),
    ExactPowerOfTen(8),  ExactPowerOfTen(9),  ExactPowerOfTen(10), ExactPowerOfTen(11),
    ExactPowerOfTen(12), ExactPowerOfTen(13), ExactPowerOfTen(14), ExactPowerOfTen(15),
    ExactPowerOfTen(16), ExactPowerOfTen(17), ExactPowerOfTen(18), ExactPowerOfTen(19),
    ExactPowerOfTen(20), ExactPowerOfTen(21), ExactPowerOfTen(22), ExactPowerOfTen(23),
    ExactPowerOfTen(24), ExactPowerOfTen(25), ExactPowerOfTen(26), ExactPowerOfTen(27)};
Extended LargePowerOfTen(int j);
}  // namespace detail

// 10^j as an extended value, for 0 <= j <= MaxPowerOfTen. Up to 10^27 the
// value is exact; above, it is the correctly rounded extended value.
inline Extended PowerOfTen(int j) {
  return j < ExactPowersOfTen ? detail::ExactPowerTable[j] : detail::LargePowerOfTen(j);
}

}  // namespace quorvel
