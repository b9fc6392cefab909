// ParseNumber on arbitrary bytes: never crashes; the error position lies from
// 0 to the length plus 1; a text is accepted exactly when it has the form of
// the number syntax; within the exact range the value is the correctly
// rounded one of the C library.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "fuzz_check.h"
#include "number_text/float_failure.h"
#include "number_text/parse_number.h"

namespace {

// The syntax, written out independently: blanks, sign, then something (the
// text may not end after the blanks or the sign): digits, point and digits,
// exponent.
const std::regex& NumberForm() {
  static const std::regex form(R"(^ *([+-]?)(?=.)([0-9]*)(\.([0-9]*))?([eE]([+-]?[0-9]+))?$)");
  return form;
}

int SignificantDigits(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? 0 : static_cast<int>(digits.size() - first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  quorvel::ParsedNumber parsed;
  try {
    parsed = quorvel::ParseNumber(text);
  } catch (const quorvel::FloatFailure& failure) {
    FUZZ_CHECK(failure.Kind() == quorvel::FloatFailureKind::Overflow);
    return 0;
  }
  FUZZ_CHECK(parsed.errorPos >= 0 && static_cast<std::size_t>(parsed.errorPos) <= size + 1);
  FUZZ_CHECK(!std::isnan(parsed.value));
  if (size > 400) return 0;  // the regular expression recurses on long texts

  std::smatch match;
  const bool hasForm = std::regex_match(text, match, NumberForm());
  FUZZ_CHECK(hasForm == (parsed.errorPos == 0));
  if (!hasForm) return 0;

  const std::string integerDigits = match[2];
  const std::string fractionDigits = match[4];
  const std::string exponentText = match[6];
  if (exponentText.size() > 6) return 0;
  const long exponent = exponentText.empty() ? 0 : std::strtol(exponentText.c_str(), nullptr, 10);
  const long scale = exponent - static_cast<long>(fractionDigits.size());
  // Scales of 10^5120 and beyond give an infinity whatever the digits.
  if (scale >= 5120) {
    FUZZ_CHECK(std::isinf(parsed.value));
    return 0;
  }
  if (integerDigits.empty() && fractionDigits.empty()) {
    FUZZ_CHECK(parsed.value == 0);
    return 0;
  }
  if (SignificantDigits(integerDigits + fractionDigits) <= 19 && scale >= -27 && scale <= 27) {
    FUZZ_CHECK(parsed.value == std::strtold(text.c_str(), nullptr));
  }
  return 0;
}
