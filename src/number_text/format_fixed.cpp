#include "number_text/format_fixed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "number_text/power_of_ten.h"

namespace quorvel {

namespace {

constexpr int MaxWidth = 255;
constexpr int MaxDecimals = 216;
// From this decimal exponent of the scaled value on, the exponent form is used.
constexpr int ExponentFormFrom = 36;
constexpr int MantissaDigits = 18;
constexpr std::uint64_t LeadingPlaceUnit = 1000000000000000000ULL;  // 10^18
// Adding and taking away 2^63 rounds an extended value in [0, 2^63) to an
// integer, to nearest with ties to even: there the spacing of extended values
// is exactly 1.
constexpr Extended IntegerRounder = 0x1p63L;

// digits / 10^n for n from 0 to 17, each by a constant divisor, which the
// compiler turns into a multiplication.
template <int N = 0>
std::uint64_t DropDigits(std::uint64_t digits, int n) {
  if constexpr (N > 17) {
    return 0;
  } else {
    constexpr std::uint64_t Divisor = [] {
      std::uint64_t power = 1;
      for (int i = 0; i < N; ++i) power *= 10;
      return power;
    }();
    return n == N ? digits / Divisor : DropDigits<N + 1>(digits, n);
  }
}

// The binary exponent e of a normal extended value (m = f x 2^e, 1 <= f < 2),
// read from its 15-bit exponent field.
int BinaryExponent(Extended m) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &m, sizeof bytes);
  const int field = (bytes[8] | (bytes[9] << 8)) & 0x7fff;
  return field - 16383;
}

// round(m x 10^17) for 0 <= m < 16, in extended precision: the product
// rounded to 64 bits, then to an integer, ties to even.
std::uint64_t DigitInteger(Extended m) {
  const Extended product = m * 1e17L;
  // product + 2^63 lies in [2^63, 2^64), where the 64-bit significand is the
  // value itself: read it from memory rather than convert, which on the x87
  // costs two switches of the rounding mode.
  const Extended rounded = product + IntegerRounder;
  std::uint64_t significand;
  std::memcpy(&significand, &rounded, sizeof significand);
  return significand - (std::uint64_t{1} << 63);
}

// |x| as m x 10^k: m is |x| divided by tabled powers of ten, in extended
// precision, until 1 <= m < 16; below 10, m is |x| and k is 0.
Extended ScaleMagnitude(Extended x, int& k) {
  Extended m = std::fabs(x);
  k = 0;
  if (m >= 10) {
    // Below 16 the binary exponent is at most 3, which gives j = 0.
    while (m >= 16) {
      const int j = BinaryExponent(m) * 1233 / 4096;
      if (j == 0) break;
      m /= PowerOfTen(j);
      k += j;
    }
  }
  return m;
}

// The digit string: a leading place and 18 digits of round(m x 10^17), then
// zeros as far as anyone reads.
class DigitString {
 public:
  // Places past lastRead are never read.
  DigitString(Extended m, int lastRead) {
    std::uint64_t rest = DigitInteger(m);
    digits_[0] = '0';
    if (rest >= LeadingPlaceUnit) {
      digits_[0] = '1';
      rest -= LeadingPlaceUnit;
    }
    // Two digits at a time from the lower end.
    for (int place = MantissaDigits; place >= 2; place -= 2) {
      const auto pair = static_cast<unsigned>(rest % 100);
      rest /= 100;
      digits_[place] = static_cast<char>('0' + pair % 10);
      digits_[place - 1] = static_cast<char>('0' + pair / 10);
    }
    if (lastRead > MantissaDigits) {
      std::fill(digits_ + MantissaDigits + 1, digits_ + std::min(lastRead + 1, Capacity), '0');
    }
  }

  char& operator[](int place) { return digits_[place]; }

  // Rounds half away from zero so that the places up to lastKept remain: a 5
  // or more in the place after it carries into the places before.
  void RoundAfter(int lastKept) {
    if (digits_[lastKept + 1] < '5') return;
    for (int place = lastKept; place >= 0; --place) {
      if (digits_[place] != '9') {
        ++digits_[place];
        return;
      }
      digits_[place] = '0';
    }
  }

 private:
  static constexpr int Capacity = ExponentFormFrom + MaxDecimals + 4;
  char digits_[Capacity];
};

std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string ExponentForm(DigitString& digits, int k, bool negative, int width) {
  const int n = std::clamp(width - 8, 2, MantissaDigits);
  int first = digits[0] == '1' ? 0 : 1;
  int exponent = k + (first == 0 ? 1 : 0);
  digits.RoundAfter(first + n - 1);
  if (first == 1 && digits[0] == '1') {
    first = 0;
    ++exponent;
  }
  std::string text;
  text += negative ? '-' : ' ';
  text += digits[first];
  text += '.';
  for (int place = first + 1; place < first + n; ++place) text += digits[place];
  text += exponent < 0 ? "E-" : "E+";
  const int magnitude = std::abs(exponent);
  for (int unit = 1000; unit >= 1; unit /= 10)
    text += static_cast<char>('0' + magnitude / unit % 10);
  return PadLeft(std::move(text), width);
}

}  // namespace

std::string FormatFixed(Extended x, int width, int decimals) {
  width = std::clamp(width, 0, MaxWidth);
  decimals = std::clamp(decimals, 0, MaxDecimals);
  if (std::isnan(x)) return PadLeft("Nan", width);
  if (std::isinf(x)) return PadLeft(x > 0 ? "+Inf" : "-Inf", width);

  const bool negative = std::signbit(x);
  int k = 0;
  const Extended m = ScaleMagnitude(x, k);
  // The fixed form reads up to the place after its last decimal; the exponent
  // form up to the place after its 18th significant digit.
  DigitString digits(m, k >= ExponentFormFrom ? MantissaDigits + 1 : k + 2 + decimals);
  if (k >= ExponentFormFrom) return ExponentForm(digits, k, negative, width);

  const int lastKept = k + 1 + decimals;
  digits.RoundAfter(lastKept);
  char text[ExponentFormFrom + MaxDecimals + 8];
  int length = 0;
  if (negative) text[length++] = '-';
  if (digits[0] == '1') text[length++] = '1';
  for (int place = 1; place <= k + 1; ++place) text[length++] = digits[place];
  if (decimals > 0) {
    text[length++] = '.';
    for (int place = k + 2; place <= lastKept; ++place) text[length++] = digits[place];
  }
  const int blanks = std::max(0, width - length);
  std::string result(blanks, ' ');
  result.append(text, length);
  return result;
}

void AppendFixed(std::string& out, Extended x, int width, int decimals) {
  // The fast path takes finite values in the fixed form whose places all lie
  // within the 18 digits of round(m x 10^17); it reads them off that integer,
  // which both paths compute with the same extended steps.
  constexpr int FastDecimals = 9;
  if (!std::isfinite(x) || decimals < 0 || decimals > FastDecimals || width > MaxWidth) {
    out += FormatFixed(x, width, decimals);
    return;
  }
  int k = 0;
  const Extended m = ScaleMagnitude(x, k);
  const int lastKept = k + 1 + decimals;
  if (lastKept > MantissaDigits) {
    out += FormatFixed(x, width, decimals);
    return;
  }
  // The places 0 to lastKept as one integer, rounded half away from zero on
  // the place after them.
  std::uint64_t kept = DigitInteger(m);
  if (lastKept < MantissaDigits) {
    const std::uint64_t withNext = DropDigits(kept, MantissaDigits - 1 - lastKept);
    kept = withNext / 10 + (withNext % 10 >= 5 ? 1 : 0);
  }
  // The text, built from its end: decimals, point, integer digits, sign.
  char text[32];
  char* p = text + sizeof text;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + kept % 10);
    kept /= 10;
  }
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + kept % 10);
    kept /= 10;
  } while (kept != 0);
  if (std::signbit(x)) *--p = '-';
  const int length = static_cast<int>(text + sizeof text - p);
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(p, static_cast<std::size_t>(length));
}

}  // namespace quorvel
