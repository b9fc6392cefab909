#pragma once

#include <limits>

#include "os/processor.h"

namespace quorvel {

// Every floating-point intermediate of the system is an 80-bit extended value:
// the x87 format with a 64-bit significand, rounding to nearest, ties to even.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the 80-bit x87 format with a 64-bit significand");
static_assert(std::numeric_limits<Extended>::is_iec559, "Extended must be IEEE 754");

// Sets the x87 unit of the calling thread to round to a 64-bit significand.
// Linux starts every thread so; Windows starts new threads at 53 bits, which
// would change results. Every thread that computes calls this first.
inline void UseExtendedPrecision() {
  // Precision control: 64 bits.
  processor::LoadX87ControlWord(static_cast<std::uint16_t>(processor::X87ControlWord() | 0x0300));
}

}  // namespace quorvel
