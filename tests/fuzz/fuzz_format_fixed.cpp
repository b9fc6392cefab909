// FormatFixed on arbitrary extended values, widths and decimals: never
// crashes; the text is at least the width long (255 at most); the fixed form,
// read back, lies within half a unit of its last decimal place of the value,
// allowing for the 18 significant digits that the layout carries.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "number_text/format_fixed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  quorvel::Extended x;
  std::memset(&x, 0, sizeof x);
  std::memcpy(&x, data, 10);
  const int width = static_cast<std::int8_t>(data[10]) * 3;          // -384 to 381
  const int decimals = static_cast<std::int8_t>(data[11]) * 2 - 10;  // -266 to 244
  // Bit patterns whose explicit integer bit disagrees with the exponent
  // (unnormals, pseudo-denormals) are no IEEE value and come out of no
  // arithmetic; leave them out.
  const int exponentField = data[8] | ((data[9] & 0x7f) << 8);
  const bool integerBit = (data[7] & 0x80) != 0;
  if (integerBit != (exponentField != 0)) return 0;

  const std::string text = quorvel::FormatFixed(x, width, decimals);
  // The fast path gives the same bytes.
  std::string appended = "#";
  quorvel::AppendFixed(appended, x, width, decimals);
  FUZZ_CHECK(appended == "#" + text);
  const int effectiveWidth = width < 0 ? 0 : (width > 255 ? 255 : width);
  const int effectiveDecimals = decimals < 0 ? 0 : (decimals > 216 ? 216 : decimals);
  FUZZ_CHECK(text.size() >= static_cast<std::size_t>(effectiveWidth));
  if (!std::isfinite(x) || std::fabs(x) >= 0x1p120L) return 0;

  FUZZ_CHECK(text.find('E') == std::string::npos);
  FUZZ_CHECK((text.find('-') != std::string::npos) == std::signbit(x));
  const std::size_t point = text.find('.');
  FUZZ_CHECK((point == std::string::npos) == (effectiveDecimals == 0));
  if (point != std::string::npos) {
    FUZZ_CHECK(text.size() - point - 1 == static_cast<std::size_t>(effectiveDecimals));
  }
  const quorvel::Extended back = std::strtold(text.c_str(), nullptr);
  const quorvel::Extended halfUnit = 0.5L * std::pow(10.0L, -effectiveDecimals);
  // The digit string carries the scaled value (1 <= m < 16, or the value
  // itself below 1) to 17 decimal places.
  const quorvel::Extended carried = std::fmax(std::fabs(x), 1.0L) * 2e-17L;
  FUZZ_CHECK(std::fabs(back - x) <= halfUnit + carried);
  return 0;
}
