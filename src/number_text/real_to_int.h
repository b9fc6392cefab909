#pragma once

#include <cstdint>

#include "number_text/extended.h"

namespace quorvel {

// Nearest integer, ties to even. A NaN, an infinity or a result outside the
// signed 32-bit range raises "Invalid floating point operation".
std::int32_t RoundToInt(Extended x);

// Rounds toward zero; failures as for RoundToInt.
std::int32_t TruncToInt(Extended x);

}  // namespace quorvel
