#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvel {

inline constexpr std::int32_t MaxGridDim = 3000;

// The grid values as 32-bit floats, 3000 columns by 3000 rows, column by
// column with a fixed stride of 3000 rows whatever the loaded grid's size.
// Element (c, r), both from 1: column c counts east from the western edge,
// row r north from the southern edge.
struct GridStore {
  static constexpr std::size_t Index(std::int32_t c, std::int32_t r) {
    return static_cast<std::size_t>(c - 1) * MaxGridDim + static_cast<std::size_t>(r - 1);
  }
  float& At(std::int32_t c, std::int32_t r) { return values[Index(c, r)]; }
  float At(std::int32_t c, std::int32_t r) const { return values[Index(c, r)]; }

  // No initialiser: static storage starts as zeros without touching the
  // memory, and a value-initialised record on the heap is zeroed as a whole.
  std::array<float, static_cast<std::size_t>(MaxGridDim) * MaxGridDim> values;
};

// The grid's bounds and spacings in decimal degrees, in file order.
struct GridHeader {
  double fi1 = 0;  // southern edge
  double fi2 = 0;  // northern edge
  double la1 = 0;  // western edge
  double la2 = 0;  // eastern edge
  double dfi = 0;  // latitude spacing
  double dla = 0;  // longitude spacing
};

}  // namespace quorvel
