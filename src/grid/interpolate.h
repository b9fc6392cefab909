#pragma once

#include <cstdint>

#include "program/grid_store.h"

namespace quorvel {

// The 32-bit float nearest to -9.0e9, exactly -8999999488: the value of every
// point outside the grid.
inline constexpr float OutsideValue = -8999999488.0f;

// The value of a point whose interpolation would use a node with no data,
// which the store holds as a NaN (the text format has none).
inline constexpr float NoDataValue = __builtin_nanf("");
inline bool IsNoData(float interpolated) { return interpolated != interpolated; }

// The value at (lat, lon) by bilinear interpolation between the four nodes
// around the point, or OutsideValue for a point outside the bounds (the
// bounds belong to the grid), or NoDataValue when one of the four nodes it
// reads has no data. Row r lies at fi1 + (r - 1) (fi2 - fi1) /
// (rows - 1), column c likewise; a grid of one row or column serves every
// latitude or longitude with it. Needs fi1 < fi2, la1 < la2 and 1 to 3000
// rows and columns.
float Interpolate(const GridStore& store, std::int32_t rows, std::int32_t columns, float fi1,
                  float fi2, float la1, float la2, float lat, float lon);

}  // namespace quorvel
