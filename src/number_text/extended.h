#pragma once

#include <limits>

namespace quorvel {

// Every floating-point intermediate of the system is an 80-bit extended value:
// the x87 format with a 64-bit significand, rounding to nearest, ties to even.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the 80-bit x87 format with a 64-bit significand");
static_assert(std::numeric_limits<Extended>::is_iec559, "Extended must be IEEE 754");

}  // namespace quorvel
