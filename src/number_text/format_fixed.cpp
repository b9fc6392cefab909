#include "number_text/format_fixed.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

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

// 10^0 to 10^19.
constexpr auto PowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t n = 1; n < powers.size(); ++n) powers[n] = powers[n - 1] * 10;
  return powers;
}();

// digits / 10^n for n from 0 to 17, each by a constant divisor, which the
// compiler turns into a multiplication.
template <std::size_t N>
std::uint64_t DivideByPowerOfTen(std::uint64_t digits) {
  return digits / PowersOfTen[N];
}
template <std::size_t... N>
constexpr std::array<std::uint64_t (*)(std::uint64_t), sizeof...(N)> PowerDividers(
    std::index_sequence<N...>) {
  return {&DivideByPowerOfTen<N>...};
}
constexpr auto PowerOfTenDividers = PowerDividers(std::make_index_sequence<18>());

std::uint64_t DropDigits(std::uint64_t digits, int n) { return PowerOfTenDividers[n](digits); }

// "00" to "99".
constexpr auto DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the count last decimal digits of value so that they end at end;
// gives where they begin. Four digits a step, each four as two independent
// pairs, so that few steps wait on each other.
char* WriteDigits(char* end, std::uint64_t value, int count) {
  for (; count >= 4; count -= 4) {
    const auto group = static_cast<std::uint32_t>(value % 10000);
    value /= 10000;
    end -= 4;
    std::memcpy(end, &DigitPairs[2 * (group / 100)], 2);
    std::memcpy(end + 2, &DigitPairs[2 * (group % 100)], 2);
  }
  const auto rest = static_cast<std::uint32_t>(value % 10000);
  if (count >= 2) {
    end -= 2;
    std::memcpy(end, &DigitPairs[2 * (rest % 100)], 2);
  }
  if (count % 2 == 1) *--end = static_cast<char>('0' + (count >= 2 ? rest / 100 : rest) % 10);
  return end;
}

int DecimalLength(std::uint64_t value) {
  int length = 1;
  while (length < 20 && value >= PowersOfTen[length]) ++length;
  return length;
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

namespace {

constexpr int FastDecimals = 9;

// The fixed form from the digit integer D = round(m x 10^17) of |x| = m x
// 10^k, for layouts whose places all lie within D's 18 digits (lastKept at
// most 18): reads them off D and rounds half away from zero on the place
// after them, as the digit string does.
void AppendFromDigits(std::string& out, std::uint64_t digits, int k, bool negative, int width,
                      int decimals) {
  const int lastKept = k + 1 + decimals;
  std::uint64_t kept = digits;
  if (lastKept < MantissaDigits) {
    const std::uint64_t withNext = DropDigits(kept, MantissaDigits - 1 - lastKept);
    kept = withNext / 10 + (withNext % 10 >= 5 ? 1 : 0);
  }
  // The text, built from its end: decimals, point, integer digits, sign.
  char text[32];
  char* p = text + sizeof text;
  const std::uint64_t whole = DropDigits(kept, decimals);
  p = WriteDigits(p, kept - whole * PowersOfTen[decimals], decimals);
  if (decimals > 0) *--p = '.';
  p = WriteDigits(p, whole, DecimalLength(whole));
  if (negative) *--p = '-';
  const int length = static_cast<int>(text + sizeof text - p);
  if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(p, static_cast<std::size_t>(length));
}

using Wide = unsigned __int128;

int BitLength(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return 64 + std::bit_width(high);
  const auto low = static_cast<std::uint64_t>(v);
  return std::bit_width(low);
}

// v / 2^shift rounded to an integer, ties to even.
Wide ShiftRoundEven(Wide v, int shift) {
  if (shift <= 0) return v << -shift;
  if (shift >= 128) return 0;
  const Wide kept = v >> shift;
  const Wide dropped = v - (kept << shift);
  const Wide half = Wide{1} << (shift - 1);
  return kept + ((dropped > half || (dropped == half && (kept & 1) != 0)) ? 1 : 0);
}

// The digit integer D and k of a positive 32-bit float M x 2^E, computed in
// integers to the same value the extended steps give; false where that is not
// certain without them (the caller takes the extended steps then).
bool SingleDigits(std::uint32_t mantissa, int exponent, std::uint64_t& digits, int& k) {
  constexpr std::uint64_t TenTo17 = 100000000000000000ULL;
  const int binaryExponent = std::bit_width(mantissa) - 1 + exponent;
  const int j = binaryExponent >= 4 ? binaryExponent * 1233 / 4096 : 0;
  if (j == 0) {
    // Below 16 (or below 10): m is the float itself, and D comes of two exact
    // roundings: the product m x 10^17 to 64 bits, then to an integer.
    k = 0;
    const Wide product = Wide{mantissa} * TenTo17;
    const int drop = std::max(0, BitLength(product) - 64);
    const Wide rounded = ShiftRoundEven(product, drop);
    digits = static_cast<std::uint64_t>(ShiftRoundEven(rounded, -(exponent + drop)));
    return true;
  }
  if (j > 16) return false;
  // One division by 10^j then: m x 10^17 is V = M x 10^(17-j) x 2^E up to two
  // roundings to 64 bits, less than 0.18 in all below 1.6e18, so D is V
  // rounded wherever V lies further than 3/16 from a half.
  const Wide value = Wide{mantissa} * PowersOfTen[17 - j];
  // A second division, where m would still be 16 or more (or might round to
  // 16), is left to the extended steps.
  constexpr Wide SecondDivisionFrom = 16 * Wide{TenTo17} - 2;
  k = j;
  if (exponent >= 0) {
    if (BitLength(value) + exponent > 120) return false;
    const Wide whole = value << exponent;
    digits = static_cast<std::uint64_t>(whole);
    return whole < SecondDivisionFrom;
  }
  const int fractionBits = -exponent;  // at most 19 from 16 on
  const Wide whole = value >> fractionBits;
  const Wide fraction = value - (whole << fractionBits);
  const Wide half = Wide{1} << (fractionBits - 1);
  const Wide distance = fraction > half ? fraction - half : half - fraction;
  // distance / 2^fractionBits > 3/16
  if (whole >= SecondDivisionFrom || distance * 16 <= Wide{3} << fractionBits) return false;
  digits = static_cast<std::uint64_t>(whole + (fraction > half ? 1 : 0));
  return true;
}

}  // namespace

void AppendFixed(std::string& out, Extended x, int width, int decimals) {
  // The fast path takes finite values in the fixed form whose places all lie
  // within the 18 digits of round(m x 10^17); it reads them off that integer,
  // which both paths compute with the same extended steps.
  if (!std::isfinite(x) || decimals < 0 || decimals > FastDecimals || width > MaxWidth) {
    out += FormatFixed(x, width, decimals);
    return;
  }
  int k = 0;
  const Extended m = ScaleMagnitude(x, k);
  if (k + 1 + decimals > MantissaDigits) {
    out += FormatFixed(x, width, decimals);
    return;
  }
  AppendFromDigits(out, DigitInteger(m), k, std::signbit(x), width, decimals);
}

void AppendFixed(std::string& out, float x, int width, int decimals) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const int field = static_cast<int>((bits >> 23) & 0xff);
  const std::uint32_t fraction = bits & 0x7fffff;
  std::uint64_t digits = 0;
  int k = 0;
  bool known = false;
  if (field == 0 && fraction == 0) {
    known = true;  // a zero of either sign
  } else if (field != 0xff) {
    const std::uint32_t mantissa = field == 0 ? fraction : (fraction | 0x800000);
    const int exponent = (field == 0 ? 1 : field) - 150;
    known = SingleDigits(mantissa, exponent, digits, k);
  }
  if (!known || decimals < 0 || decimals > FastDecimals || width > MaxWidth ||
      k + 1 + decimals > MantissaDigits) {
    AppendFixed(out, static_cast<Extended>(x), width, decimals);
    return;
  }
  AppendFromDigits(out, digits, k, negative, width, decimals);
}

}  // namespace quorvel
