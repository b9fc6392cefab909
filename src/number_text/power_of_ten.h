#pragma once

#include "number_text/extended.h"

namespace quorvel {

// The largest power of ten that the table holds: beyond it every power is
// outside the extended range.
inline constexpr int MaxPowerOfTen = 4932;

// 10^j as an extended value, for 0 <= j <= MaxPowerOfTen. Up to 10^27 the
// value is exact; above, it is the correctly rounded extended value.
Extended PowerOfTen(int j);

}  // namespace quorvel
