#pragma once

#include <cstdint>

#include "number_text/extended.h"
#include "number_text/float_failure.h"

namespace quorvel {

// Nearest integer, ties to even. A NaN, an infinity or a result outside the
// signed 32-bit range raises "Invalid floating point operation".
std::int32_t RoundToInt(Extended x);

// Rounds toward zero; failures as for RoundToInt.
std::int32_t TruncToInt(Extended x);

// TruncToInt of a 32-bit float: the same result and failures, without the
// switches of the x87 rounding mode that converting an extended value takes.
inline std::int32_t TruncToInt(float x) {
  // Every float in this range truncates into the 32-bit range; the
  // comparisons are false for a NaN, which therefore fails as well.
  if (!(x > -2147483904.0f && x < 2147483648.0f)) RaiseInvalidOperation();
  return static_cast<std::int32_t>(x);
}

}  // namespace quorvel
