#include "point_formats/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel {

namespace {

// Rounds a tie (a value exactly halfway between two numbers of the given
// decimals) away from zero, as the points road's layout does, where
// to_chars rounds it to even: 0.0625 to 0.063, not 0.062. Only a value
// with at most decimals + 1 binary fraction digits can be a tie, and such a
// value is printed exactly with one decimal more; false for any other.
bool AppendTieAwayFromZero(char* text, std::size_t size, double value, int decimals, char*& end) {
  // Scaling by a power of two is exact; a whole number below 2^52 converts
  // to an integer and back unchanged (larger ones are whole already).
  const double scaled = value * static_cast<double>(std::uint64_t{2} << decimals);
  constexpr double Whole = 4503599627370496.0;  // 2^52
  if (std::fabs(scaled) < Whole &&
      scaled != static_cast<double>(static_cast<std::int64_t>(scaled))) {
    return false;
  }
  if (!std::isfinite(scaled)) return false;
  const auto [last, error] =
      std::to_chars(text, text + size, value, std::chars_format::fixed, decimals + 1);
  if (error != std::errc() || last[-1] != '5') return false;
  // Drop the 5 (and the point, for no decimals), then add one in the last
  // place kept, carrying leftwards.
  end = last - 1;
  if (decimals == 0) --end;
  char* digit = end - 1;
  for (;; --digit) {
    if (digit < text || *digit == '-') {
      // 9.5 becomes 10: a new leading digit.
      char* first = digit + 1;
      std::memmove(first + 1, first, static_cast<std::size_t>(end - first));
      *first = '1';
      ++end;
      return true;
    }
    if (*digit == '.') continue;
    if (*digit == '9') {
      *digit = '0';
      continue;
    }
    ++*digit;
    return true;
  }
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  char text[400];
  char* end = nullptr;
  if (!AppendTieAwayFromZero(text, sizeof text - 1, value, decimals, end)) {
    const auto [last, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
      out += "NaN";
      return;
    }
    end = last;
  }
  const char* first = text;
  // "-0.0000": a small negative value shown as zero has no sign.
  if (*first == '-' &&
      std::string_view(first + 1, end).find_first_of("123456789") == std::string_view::npos) {
    ++first;
  }
  out.append(first, static_cast<std::size_t>(end - first));
}

void AppendShortest(std::string& out, double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, static_cast<std::size_t>((error == std::errc() ? end : text) - text));
}

}  // namespace quorvel
