#include "number_text/parse_number.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "number_text/float_failure.h"
#include "number_text/power_of_ten.h"

namespace quorvel {

namespace {

// Scales of 10^5120 and beyond give an infinity, of 10^-5120 and below zero,
// whatever the digits.
constexpr std::int64_t ScaleLimit = 5120;
// The exponent is only compared with ScaleLimit, so it saturates well above it.
constexpr std::int64_t ExponentCeiling = 1000000000;
// Up to 10^27 the power of ten is exact: with a digit integer of at most 19
// digits, one multiplication or division then gives the correctly rounded value.
constexpr int ExactScale = ExactPowersOfTen - 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits before and after the point taken together as one integer. The
// first 19 significant digits are exact in a 64-bit integer; later ones go on
// digit by digit in extended precision, each step rounded.
class DigitInteger {
 public:
  void Add(int digit) {
    if (significant_ < ExactDigits) {
      exact_ = exact_ * 10 + static_cast<std::uint64_t>(digit);
      if (exact_ != 0) ++significant_;
      return;
    }
    if (significant_ == ExactDigits) rounded_ = static_cast<Extended>(exact_);
    ++significant_;
    rounded_ = rounded_ * 10 + digit;
  }

  int Significant() const { return significant_; }
  bool IsZero() const { return exact_ == 0; }

  Extended Value() const {
    if (significant_ <= ExactDigits) return static_cast<Extended>(exact_);
    if (std::isinf(rounded_)) RaiseOverflow();
    return rounded_;
  }

 private:
  std::uint64_t exact_ = 0;
  Extended rounded_ = 0;
  int significant_ = 0;
};

// The correctly rounded value of digits x 10^scale for digit strings or scales
// outside the exact range.
Extended RoundedValue(std::string_view text, std::int64_t scale) {
  std::string digits;
  for (char c : text) {
    if (IsDigit(c)) digits.push_back(c);
  }
  digits += 'e';
  digits += std::to_string(scale);
  const Extended value = std::strtold(digits.c_str(), nullptr);
  if (std::isinf(value)) RaiseOverflow();
  return value;
}

ParsedNumber Failed(const DigitInteger& digits, std::size_t position) {
  return {digits.Value(), static_cast<std::int32_t>(position)};
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  if (Extended value; ParseShortDecimal(text.data(), text.data() + text.size(), value)) {
    return {value, 0};
  }
  const std::size_t n = text.size();
  std::size_t i = 0;
  DigitInteger digits;
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return Failed(digits, n + 1);

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    if (++i == n) return Failed(digits, n + 1);
  }
  const std::size_t digitsStart = i;
  while (i < n && IsDigit(text[i])) digits.Add(text[i++] - '0');
  std::int64_t fractionDigits = 0;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) {
      digits.Add(text[i++] - '0');
      if (fractionDigits < ExponentCeiling) ++fractionDigits;
    }
  }
  const std::size_t digitsEnd = i;

  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    if (++i == n) return Failed(digits, n + 1);
    bool negativeExponent = false;
    if (text[i] == '+' || text[i] == '-') {
      negativeExponent = text[i] == '-';
      if (++i == n) return Failed(digits, n + 1);
    }
    if (!IsDigit(text[i])) return Failed(digits, i + 1);
    while (i < n && IsDigit(text[i])) {
      exponent = exponent * 10 + (text[i++] - '0');
      if (exponent > ExponentCeiling) exponent = ExponentCeiling;
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return Failed(digits, i + 1);

  const Extended integer = digits.Value();
  const std::int64_t scale = exponent - fractionDigits;
  Extended value;
  if (scale >= ScaleLimit) {
    value = HUGE_VALL;
  } else if (scale <= -ScaleLimit || digits.IsZero()) {
    value = 0;
  } else if (digits.Significant() <= ExactDigits && scale >= -ExactScale && scale <= ExactScale) {
    value = scale >= 0 ? integer * PowerOfTen(static_cast<int>(scale))
                       : integer / PowerOfTen(static_cast<int>(-scale));
  } else {
    value = RoundedValue(text.substr(digitsStart, digitsEnd - digitsStart), scale);
  }
  return {negative ? -value : value, 0};
}

}  // namespace quorvel
