#include "number_text/float_failure.h"

#include <cmath>

namespace quorvel {

namespace {

const char* FloatFailureMessage(FloatFailureKind kind) {
  switch (kind) {
    case FloatFailureKind::InvalidOperation:
      return "Invalid floating point operation";
    case FloatFailureKind::DivisionByZero:
      return "Floating point division by zero";
    case FloatFailureKind::Overflow:
      return "Floating point overflow";
  }
  return "Invalid floating point operation";
}

}  // namespace

FloatFailure::FloatFailure(FloatFailureKind kind)
    : std::runtime_error(FloatFailureMessage(kind)), kind_(kind) {}

namespace {

// The result of one arithmetic step whose operands were a and b: a NaN out of
// non-NaN operands is an invalid operation, an infinity out of finite ones an
// overflow.
Extended CheckStep(Extended result, Extended a, Extended b) {
  if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) RaiseInvalidOperation();
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) RaiseOverflow();
  return result;
}

}  // namespace

void RaiseOverflow() { throw FloatFailure(FloatFailureKind::Overflow); }

void RaiseInvalidOperation() { throw FloatFailure(FloatFailureKind::InvalidOperation); }

Extended CheckedAdd(Extended a, Extended b) { return CheckStep(a + b, a, b); }

Extended CheckedMul(Extended a, Extended b) { return CheckStep(a * b, a, b); }

}  // namespace quorvel
