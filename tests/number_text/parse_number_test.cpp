#include "number_text/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "number_text/float_failure.h"

namespace quorvel {
namespace {

struct SyntaxCase {
  std::string text;
  Extended value;
  int errorPos;
};

// The syntax table: value (the partial value on failure) and error position.
TEST(ParseNumber, SyntaxTable) {
  const SyntaxCase cases[] = {
      {"12.5", 12.5L, 0}, {" 5", 5, 0},         {"-.5", -0.5L, 0}, {"+1.25E+2", 125, 0},
      {"1e-3", 1e-3L, 0}, {".", 0, 0},          {"e5", 0, 0},      {"", 0, 1},
      {"   ", 0, 4},      {"-", 0, 2},          {"5 ", 5, 2},      {"12x", 12, 3},
      {"-1.5x", 15, 5},   {"12.34.5", 1234, 6}, {"1e", 1, 3},      {"1e5x", 1, 4},
      {"1,5", 1, 2},      {"1d3", 1, 2},        {"\t5", 0, 1},     {"1e400", 1e400L, 0},
      {"5.", 5, 0},       {".5", 0.5L, 0},      {"-E2", 0, 0},     {"+", 0, 2},
      {"1e+", 1, 4},      {"1e-x", 1, 4},       {"- 5", 0, 2},     {"inf", 0, 1},
      {"0x10", 0, 2},     {"1 000", 1, 2},      {"12.", 12, 0},    {"5\t", 5, 2},
  };
  for (const SyntaxCase& c : cases) {
    const ParsedNumber parsed = ParseNumber(c.text);
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(parsed.errorPos, c.errorPos) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, NegativeZeroKeepsItsSign) {
  EXPECT_TRUE(std::signbit(ParseNumber("-0").value));
  EXPECT_TRUE(std::signbit(ParseNumber("-.").value));
}

// Within 19 digits and a scale of 27 the value is exact to the bit, which is
// what the correctly rounded conversion of the C library gives as well; the
// same holds for longer digit strings and larger scales.
TEST(ParseNumber, ValuesAreCorrectlyRounded) {
  const char* texts[] = {"0.1",
                         "-123.4567",
                         "9999999999999999999",
                         "1234567890123456789e-27",
                         "0.000000000000000000000000001",
                         "3.4028234663852886e38",
                         "47.123",
                         "12345678901234567890123",
                         "1.7976931348623157e308",
                         "2.5e-4940",
                         "0.1e-20",
                         "123456789012345678901234567890e-40"};
  for (const char* text : texts) {
    const ParsedNumber parsed = ParseNumber(text);
    EXPECT_EQ(parsed.errorPos, 0) << text;
    EXPECT_EQ(parsed.value, std::strtold(text, nullptr)) << text;
  }
}

TEST(ParseNumber, ScalesOf10To5120AndBeyond) {
  EXPECT_EQ(ParseNumber("1e5120").value, HUGE_VALL);
  EXPECT_EQ(ParseNumber("-1e5120").value, -HUGE_VALL);
  EXPECT_EQ(ParseNumber("0e6000").value, HUGE_VALL);  // whatever the digits
  EXPECT_EQ(ParseNumber("1e99999999999999999999").value, HUGE_VALL);
  EXPECT_EQ(ParseNumber("1e-5120").value, 0);
  EXPECT_EQ(ParseNumber("12.5e-5119").value, 0);  // the scale counts the decimals
  EXPECT_EQ(ParseNumber("1e5120").errorPos, 0);
}

TEST(ParseNumber, ResultBeyondTheExtendedRangeOverflows) {
  for (const char* text : {"1e4933", "-1e5119", "99e4931"}) {
    try {
      ParseNumber(text);
      ADD_FAILURE() << text << " did not overflow";
    } catch (const FloatFailure& failure) {
      EXPECT_EQ(failure.Kind(), FloatFailureKind::Overflow) << text;
      EXPECT_STREQ(failure.what(), "Floating point overflow");
    }
  }
  // Too small for the extended range: zero or a denormal, no error.
  EXPECT_EQ(ParseNumber("1e-5000").value, 0);
  EXPECT_GT(ParseNumber("1e-4940").value, 0);
}

TEST(ParseNumber, DigitIntegerBeyondTheExtendedRangeOverflows) {
  const std::string digits(5000, '9');
  EXPECT_THROW(ParseNumber(digits), FloatFailure);
  EXPECT_THROW(ParseNumber(digits + "x"), FloatFailure);
  // Long but within range, partial value rounded step by step.
  const ParsedNumber partial = ParseNumber(std::string(40, '9') + "x");
  EXPECT_EQ(partial.errorPos, 41);
  EXPECT_NEAR(static_cast<double>(partial.value), 1e40, 1e25);
}

}  // namespace
}  // namespace quorvel
