#include "number_text/format_fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct LayoutCase {
  Extended value;
  int width;
  int decimals;
  std::string text;
};

// The worked examples: header values are doubles, the others singles.
TEST(FormatFixed, WorkedExamples) {
  const LayoutCase cases[] = {
      {46.0, 8, 2, "   46.00"},
      {-12.5, 8, 2, "  -12.50"},
      {359.99, 8, 2, "  359.99"},
      {0.125, 8, 2, "    0.13"},
      {-0.004, 8, 2, "   -0.00"},
      {123456.789, 8, 2, "123456.79"},
      {0.025, 8, 3, "   0.025"},
      {1.0 / 120, 8, 3, "   0.008"},
      {0.0625, 8, 3, "   0.063"},
      {9.9996, 8, 3, "  10.000"},
      {-1.0005, 8, 3, "  -1.000"},
      {47.123f, 10, 3, "    47.123"},
      {2.0625f, 10, 3, "     2.063"},
      {-0.0625f, 10, 3, "    -0.063"},
      {0.0005f, 10, 3, "     0.001"},
      {-0.0f, 10, 3, "    -0.000"},
      {12345678.0f, 10, 3, "12345678.000"},
      {-8999999488.0f, 10, 3, "-8999999488.000"},
      {46.5f, 11, 5, "   46.50000"},
      {-12.345678f, 11, 5, "  -12.34568"},
      {359.999999f, 11, 5, "  360.00000"},
      {0.1f, 11, 5, "    0.10000"},
      {0.015625f, 11, 5, "    0.01563"},
      {-1234567.0f, 11, 5, "-1234567.00000"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text)
        << static_cast<double>(c.value) << " at " << c.width << ":" << c.decimals;
  }
}

TEST(FormatFixed, MoreLayouts) {
  const LayoutCase cases[] = {
      {0.5, 1, 3, "0.500"},  // an integer digit always, never cut
      {12.5, 0, 0, "13"},    // half away from zero on the digit string
      {-2.5, 4, 0, "  -3"},
      {0, 3, 0, "  0"},
      {1e35L, 0, 0, "100000000000000000000000000000000000"},  // last fixed-form magnitude
      {15.999999999999999999L, 6, 2, " 16.00"},
      {1234567.891f, 10, 3, "1234567.875"},
      {-8000000000.0f, 10, 3, "-8000000000.000"},
      {1e-30L, 8, 3, "   0.000"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text) << static_cast<double>(c.value);
  }
}

TEST(FormatFixed, SpecialValues) {
  EXPECT_EQ(FormatFixed(NAN, 8, 2), "     Nan");
  EXPECT_EQ(FormatFixed(HUGE_VALL, 8, 2), "    +Inf");
  EXPECT_EQ(FormatFixed(-HUGE_VALL, 2, 2), "-Inf");
}

// From 2^120 on: n = width - 8 significant digits, at least 2 and at most 18.
TEST(FormatFixed, ExponentForm) {
  EXPECT_EQ(FormatFixed(1.4e36L, 10, 3), " 1.4E+0036");
  EXPECT_EQ(FormatFixed(1.4e36L, 11, 5), " 1.40E+0036");
  EXPECT_EQ(FormatFixed(1.4e36L, 8, 2), " 1.4E+0036");
  EXPECT_EQ(FormatFixed(-1.4e36L, 14, 0), "-1.40000E+0036");
  EXPECT_EQ(FormatFixed(0x1p120L, 16, 0), " 1.3292280E+0036");
  // Just below 2^120 the fixed form holds, with 19 significant digits.
  const std::string below = FormatFixed(0x1p120L - 0x1p56L, 0, 0);
  EXPECT_EQ(below.size(), 37u);
  EXPECT_EQ(below.substr(0, 17), "13292279957849158");
  EXPECT_EQ(below.substr(19), std::string(18, '0'));
  EXPECT_EQ(FormatFixed(9.96e40L, 10, 0), " 1.0E+0041");  // the carry moves the exponent
  EXPECT_EQ(FormatFixed(1e4932L, 30, 0), "     1.00000000000000000E+4932");
  EXPECT_EQ(FormatFixed(3.4028234663852886e38f, 11, 5), " 3.40E+0038");
}

TEST(FormatFixed, WidthAndDecimalLimits) {
  EXPECT_EQ(FormatFixed(1, 1000, 0).size(), 255u);
  const std::string wide = FormatFixed(1.0 / 3, 0, 1000);
  EXPECT_EQ(wide.size(), 2u + 216u);
  // 17 decimal places carried, every later digit 0.
  EXPECT_EQ(wide.substr(0, 19), "0.33333333333333331");
  EXPECT_EQ(wide.substr(19), std::string(199, '0'));
  EXPECT_EQ(FormatFixed(2.5, -4, -1), "3");
}

// The fast path of the result line's layouts gives exactly the bytes of the
// exact path: random 32-bit floats of every magnitude and random doubles,
// ties and carries, and every layout the system uses.
TEST(FormatFixed, TheFastPathGivesTheSameBytes) {
  const struct {
    int width, decimals;
  } layouts[] = {{11, 5}, {10, 3}, {8, 2}, {8, 3}, {0, 0}, {4, 9}, {12, 1}};
  std::vector<Extended> values = {
      0.0L,  -0.0L,     0.0625L, 0.015625L, 9.9996L,        -0.0004L,    0.5L,       1e-45L,
      1e12L, 999999.5L, 1e13L,   3.4e38L,   -8999999488.0L, 12345678.0L, 1.0L / 120, 359.999999L};
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 300000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
    const std::uint64_t wide = random();
    double d;
    std::memcpy(&d, &wide, sizeof d);
    if (std::isfinite(d) && i % 4 == 0) values.push_back(d);
    // Values with few decimals, as point files hold them.
    values.push_back(
        static_cast<float>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000) / 1e4f);
  }
  std::size_t compared = 0;
  for (const Extended x : values) {
    for (const auto& layout : layouts) {
      std::string fast = "ab";
      AppendFixed(fast, x, layout.width, layout.decimals);
      const std::string exact = FormatFixed(x, layout.width, layout.decimals);
      ASSERT_EQ(fast, "ab" + exact)
          << static_cast<double>(x) << " " << layout.width << " " << layout.decimals;
      // A value that is a 32-bit float also through the float path.
      if (const auto single = static_cast<float>(x); single == x) {
        std::string fromSingle = "ab";
        AppendFixed(fromSingle, single, layout.width, layout.decimals);
        ASSERT_EQ(fromSingle, fast) << single << " " << layout.width << " " << layout.decimals;
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 4000000u);
}

}  // namespace
}  // namespace quorvel
