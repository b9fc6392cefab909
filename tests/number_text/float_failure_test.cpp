/*
 * Checks how extended values are converted to int, stored as single or double and combined by
 * checked arithmetic, including which failure each bad input raises. The failing cases go through
 * one helper that runs a step and compares the caught exception's kind and message. The last part
 * switches a worker thread's x87 precision down and up again, and shows the effect on a sum too
 * fine for 53 bits.
 */
#include "number_text/float_failure.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <thread>

#include "number_text/real_to_int.h"

namespace quorvel {
namespace {

// A step that returns normally is recorded as a test failure, since ADD_FAILURE doesn't throw. An
// exception of another type isn't caught here and fails the test through the framework.
template <typename Step>
void ExpectFailure(Step step, FloatFailureKind kind, const char* message) {
  try {
    step();
    ADD_FAILURE() << "no failure, expected " << message;
  } catch (const FloatFailure& failure) {
    EXPECT_EQ(failure.Kind(), kind);
    EXPECT_STREQ(failure.what(), message);
  }
}

TEST(RealToInt, RoundsToNearestEvenAndTruncates) {
  const struct {
    Extended x;
    int round, trunc;
  } cases[] = {{0.5, 0, 0},
               {1.5, 2, 1},
               {2.5, 2, 2},
               {-2.5, -2, -2},
               {3.5, 4, 3},
               {2.9, 3, 2},
               {-2.9, -3, -2},
               {2147483647.4L, 2147483647, 2147483647},
               {-2147483648.4L, -2147483648, -2147483648}};
  // Ties go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, but 1.5 gives 2 and 3.5 gives
  // 4.
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInt(c.x), c.round) << static_cast<double>(c.x);
    EXPECT_EQ(TruncToInt(c.x), c.trunc) << static_cast<double>(c.x);
  }
}

TEST(RealToInt, OutOfRangeIsAnInvalidOperation) {
  const char* message = "Invalid floating point operation";
  // 2147483647.5 is a tie whose even neighbour is 2147483648, one above the largest int, so it
  // fails where 2147483647.4 passes.
  for (Extended x : {3e9L, 2147483647.5L, -2147483649.0L, Extended(NAN), HUGE_VALL, -HUGE_VALL}) {
    ExpectFailure([x] { RoundToInt(x); }, FloatFailureKind::InvalidOperation, message);
  }
  ExpectFailure([] { TruncToInt(2147483648.0L); }, FloatFailureKind::InvalidOperation, message);
  // The range applies to the truncated result: dropping .9 leaves the smallest int.
  EXPECT_EQ(TruncToInt(-2147483648.9L), -2147483648);
}

// The 32-bit float form that the interpolation uses gives the same results
// and failures as the extended one.
TEST(RealToInt, TruncationOfASingle) {
  // Singles just below 2^31 are 128 apart, so 2147483520 is the largest that fits; -2^31 itself
  // fits too.
  for (float x : {2.9f, -2.9f, 0.5f, -0.0f, 2999.9998f, 2147483520.0f, -2147483648.0f}) {
    EXPECT_EQ(TruncToInt(x), TruncToInt(static_cast<Extended>(x))) << x;
  }
  for (float x : {2147483648.0f, -2147483904.0f, HUGE_VALF, -HUGE_VALF, NAN}) {
    ExpectFailure([x] { TruncToInt(x); }, FloatFailureKind::InvalidOperation,
                  "Invalid floating point operation");
  }
}

TEST(Stores, BeyondTheTypeOverflowsInfinityAndTinyValuesPass) {
  const char* overflow = "Floating point overflow";
  ExpectFailure([] { StoreSingle(1e39L); }, FloatFailureKind::Overflow, overflow);
  ExpectFailure([] { StoreDouble(1e400L); }, FloatFailureKind::Overflow, overflow);
  ExpectFailure([] { StoreDouble(-1e309L); }, FloatFailureKind::Overflow, overflow);
  // Far below the smallest denormal single, about 1.4e-45, so it becomes zero without a failure.
  EXPECT_EQ(StoreSingle(1e-50L), 0.0f);
  EXPECT_GT(StoreSingle(1e-40L), 0.0f);  // a denormal
  EXPECT_EQ(StoreSingle(HUGE_VALL), HUGE_VALF);
  EXPECT_EQ(StoreDouble(-HUGE_VALL), -HUGE_VAL);
  // Just above the largest single but rounding down to it: no overflow.
  EXPECT_EQ(StoreSingle(static_cast<Extended>(FLT_MAX) * (1 + 0x1p-30L)), FLT_MAX);
}

TEST(CheckedArithmetic, FailuresOfEachKind) {
  const Extended inf = HUGE_VALL;
  ExpectFailure([inf] { CheckedAdd(inf, -inf); }, FloatFailureKind::InvalidOperation,
                "Invalid floating point operation");
  ExpectFailure([inf] { CheckedMul(0, inf); }, FloatFailureKind::InvalidOperation,
                "Invalid floating point operation");
  // The product, 1e8000, exceeds even the extended range of about 1e4932.
  ExpectFailure([] { CheckedMul(1e4000L, 1e4000L); }, FloatFailureKind::Overflow,
                "Floating point overflow");
  EXPECT_EQ(CheckedAdd(inf, 1), inf);
  EXPECT_EQ(CheckedAdd(1, -3), -2);
  EXPECT_EQ(CheckedMul(inf, -2), -inf);
}

TEST(FloatFailure, MessagesByKind) {
  EXPECT_STREQ(FloatFailure(FloatFailureKind::InvalidOperation).what(),
               "Invalid floating point operation");
  EXPECT_STREQ(FloatFailure(FloatFailureKind::DivisionByZero).what(),
               "Floating point division by zero");
  EXPECT_STREQ(FloatFailure(FloatFailureKind::Overflow).what(), "Floating point overflow");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A sum that needs more than a double's 53 significand bits: with 64 it
// keeps its last bit, with 53 it rounds back to 1.
Extended OnePlusTinyBit() {
  // Volatile makes the addition happen at run time, under the thread's current precision; a sum
  // folded by the compiler would ignore the control word.
  volatile Extended sum = 1;
  sum = sum + 0x1p-60L;
  return sum;
}

// Sets the calling thread's x87 unit to 53-bit precision, as Windows starts
// a new thread.
void UseDoublePrecision() {
  const std::uint16_t control = processor::X87ControlWord();
  // Only the two precision-control bits change, to binary 10 for 53 bits; the rounding mode and
  // exception masks stay as they were.
  processor::LoadX87ControlWord(static_cast<std::uint16_t>((control & ~0x0300) | 0x0200));
}

TEST(ExtendedPrecision, AThreadStartedAtFiftyThreeBitsComputesAtSixtyFour) {
  EXPECT_EQ(OnePlusTinyBit(), 1 + 0x1p-60L);  // the main thread
  Extended before = 0, after = 0;
  // The control word belongs to each thread, so lowering it here leaves the main thread's
  // precision alone.
  std::thread worker([&] {
    UseDoublePrecision();
    before = OnePlusTinyBit();
    UseExtendedPrecision();
    after = OnePlusTinyBit();
  });
  // The join must come before the results are read, as the worker writes them by reference.
  worker.join();
  EXPECT_EQ(before, 1.0L);
  EXPECT_EQ(after, 1 + 0x1p-60L);
}

}  // namespace
}  // namespace quorvel
