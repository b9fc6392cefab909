#pragma once

#include <limits>

#include "grid_formats/big_endian.h"

namespace quorvel {

// A GTX file's values are big-endian 32-bit floats; this one marks a node
// with no data.
inline constexpr float GtxNoData = -88.8888f;

// A node's value from its four bytes as the file holds them: NaN for no data.
// Whether the values were read or are looked up where the file lies, this is
// the one conversion.
inline float GtxNodeValue(const char* bytes) {
  const float v = BigEndianFloat(bytes);
  return v == GtxNoData ? std::numeric_limits<float>::quiet_NaN() : v;
}

}  // namespace quorvel
