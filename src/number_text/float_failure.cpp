/*
 * Ties each kind of floating-point failure to its message and throws it on behalf of the inline
 * checks in the header.
 */
#include "number_text/float_failure.h"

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
  // Reached only by a value outside the three enumerators, which is then told as an invalid
  // operation.
  return "Invalid floating point operation";
}

}  // namespace

FloatFailure::FloatFailure(FloatFailureKind kind)
    : Failure(FailureType::FloatingPoint, FloatFailureMessage(kind)), kind_(kind) {}

void RaiseOverflow() { throw FloatFailure(FloatFailureKind::Overflow); }

void RaiseInvalidOperation() { throw FloatFailure(FloatFailureKind::InvalidOperation); }

}  // namespace quorvel
