#pragma once

#include <cmath>
#include <string>

#include "number_text/extended.h"
#include "number_text/failure.h"

namespace quorvel {

enum class FloatFailureKind { InvalidOperation, DivisionByZero, Overflow };

// A floating-point error that ends the running handler. The system finds these
// by explicit checks after each step that can fail, never by hardware traps.
class FloatFailure : public Failure {
 public:
  explicit FloatFailure(FloatFailureKind kind);
  FloatFailureKind Kind() const { return kind_; }

 private:
  FloatFailureKind kind_;
};

// The one way of raising each floating-point failure.
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseInvalidOperation();

// Stores of an extended value into a double or a single, rounded to nearest.
// A finite value beyond the type's range raises "Floating point overflow";
// an infinity stays an infinity; a value too small becomes a denormal or zero.

inline double StoreDouble(Extended x) {
  const double d = static_cast<double>(x);
  if (std::isinf(d) && !std::isinf(x)) RaiseOverflow();
  return d;
}

inline float StoreSingle(Extended x) {
  const float f = static_cast<float>(x);
  if (std::isinf(f) && !std::isinf(x)) RaiseOverflow();
  return f;
}

// The result of one arithmetic step whose operands were a and b: a NaN out of
// non-NaN operands is an invalid operation (inf - inf, 0 * inf), an infinity
// out of finite ones an overflow of the extended range.
inline Extended CheckStep(Extended result, Extended a, Extended b) {
  if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) {
    RaiseInvalidOperation();
  }
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) RaiseOverflow();
  return result;
}

// Arithmetic steps whose failures the system reports. Inline: the
// interpolation runs them for every point.
inline Extended CheckedAdd(Extended a, Extended b) { return CheckStep(a + b, a, b); }
inline Extended CheckedMul(Extended a, Extended b) { return CheckStep(a * b, a, b); }

}  // namespace quorvel
