#pragma once

#include <cstdint>
#include <string_view>

#include "number_text/extended.h"
#include "number_text/power_of_ten.h"

namespace quorvel {

// Digit integers of up to 19 digits are exact: below 10^19 < 2^64.
inline constexpr int ExactDigits = 19;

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

// The common form of the numbers in grid and point files, converted without
// the full syntax: an optional sign and at most 19 digits with an optional
// point among them, and nothing else. The result is exact to the bit, as
// ParseNumber's. Gives false for any other text, leaving it to ParseNumber.
inline bool ParseShortDecimal(const char* p, const char* end, Extended& value) {
  if (p == end) return false;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t digits = 0;
  int count = 0;
  for (; p < end && *p >= '0' && *p <= '9' && count < ExactDigits; ++p, ++count) {
    digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  int fractionDigits = 0;
  if (p < end && *p == '.') {
    const char* const fractionStart = ++p;
    for (; p < end && *p >= '0' && *p <= '9' && count < ExactDigits; ++p, ++count) {
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    fractionDigits = static_cast<int>(p - fractionStart);
  }
  if (p != end || count == 0) return false;
  const Extended integer = static_cast<Extended>(digits);
  const Extended magnitude = fractionDigits == 0 ? integer : integer / PowerOfTen(fractionDigits);
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace quorvel
