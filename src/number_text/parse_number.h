#pragma once

#include <cstdint>
#include <string_view>

#include "number_text/extended.h"

namespace quorvel {

struct ParsedNumber {
  // On failure: the integer of the digits read so far, with no point,
  // exponent or sign applied.
  Extended value = 0;
  // 0 on success, else the 1-based position of the first character that does
  // not fit, or the length plus 1 when the text ends before the form is whole.
  std::int32_t errorPos = 0;
};

// Converts a text by the system's number syntax: leading blanks (code 32 only),
// an optional sign, digits, an optional point with digits, an optional
// exponent, and nothing after. A digit integer beyond the extended range, or a
// result beyond it reached with a scale below 10^5120, raises
// "Floating point overflow".
ParsedNumber ParseNumber(std::string_view text);

}  // namespace quorvel
