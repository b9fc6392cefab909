// ParseNumber on arbitrary bytes: never crashes; the error position lies from
// 0 to the length plus 1; a text is accepted exactly when it has the form of
// the number syntax; within the exact range the value is the correctly
// rounded one of the C library.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "number_text/float_failure.h"
#include "number_text/parse_number.h"

namespace {

// The syntax, written out independently: blanks, sign, then something (the
// text may not end after the blanks or the sign): digits, point and digits,
// exponent letter, sign and at least one digit, and nothing after.
struct NumberForm {
  std::string integerDigits;
  std::string fractionDigits;
  std::string exponent;  // with its sign; empty when there is none
};

bool Span(const std::string& text, std::size_t& i, const char* set, std::string* taken) {
  const std::size_t start = i;
  while (i < text.size() && text[i] != '\0' && std::strchr(set, text[i]) != nullptr) ++i;
  if (taken != nullptr) *taken = text.substr(start, i - start);
  return i > start;
}

bool HasNumberForm(const std::string& text, NumberForm& form) {
  std::size_t i = 0;
  Span(text, i, " ", nullptr);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  Span(text, i, "0123456789", &form.integerDigits);
  if (i < text.size() && text[i] == '.') {
    ++i;
    Span(text, i, "0123456789", &form.fractionDigits);
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t start = ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!Span(text, i, "0123456789", nullptr)) return false;
    form.exponent = text.substr(start, i - start);
  }
  return i == text.size();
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
  NumberForm form;
  const bool hasForm = HasNumberForm(text, form);
  FUZZ_CHECK(hasForm == (parsed.errorPos == 0));
  if (!hasForm) return 0;

  const std::string& integerDigits = form.integerDigits;
  const std::string& fractionDigits = form.fractionDigits;
  const std::string& exponentText = form.exponent;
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
