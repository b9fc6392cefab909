#include "number_text/real_to_int.h"

#include <cmath>

namespace quorvel {

namespace {

std::int32_t ToInt32(Extended whole) {
  // The comparisons are false for a NaN, which therefore fails as well.
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) RaiseInvalidOperation();
  return static_cast<std::int32_t>(whole);
}

}  // namespace

// nearbyintl rounds by the current mode, which the system never changes from
// round to nearest, ties to even.
std::int32_t RoundToInt(Extended x) { return ToInt32(std::nearbyintl(x)); }

std::int32_t TruncToInt(Extended x) { return ToInt32(std::truncl(x)); }

}  // namespace quorvel
