#pragma once

#include <cstddef>
#include <cstdint>

#include "grid_formats/gtx_values.h"
#include "grid_formats/node_encoding.h"

namespace quorvel {

// The nodes a lookup reads: rows of stride values, each row from the west.
// Node (c, r), both from 1, is column c and row r from the south. A grid that
// goes the full circle has one column more than it holds: its column
// stride + 1 is its first column again, closing the seam.
struct GridNodes {
  // The southern row's first node; a row's first node lies rowStep nodes
  // from the one south of it (a negative step where the rows are held from
  // the north).
  const char* first = nullptr;
  std::int32_t rows = 0;
  std::int32_t columns = 0;  // stride, or stride + 1 across a seam
  std::int32_t stride = 0;
  std::ptrdiff_t rowStep = 0;
  NodeEncoding encoding = NodeEncoding::Floats;
  SampleScaling scaling;

  // Floats in memory, row by row from the south.
  static GridNodes OfFloats(const float* values, std::int32_t rows, std::int32_t columns,
                            std::int32_t stride) {
    return {reinterpret_cast<const char*>(values),
            rows,
            columns,
            stride,
            stride,
            NodeEncoding::Floats,
            {}};
  }

  std::ptrdiff_t Index(std::int32_t c, std::int32_t r) const {
    const std::int32_t column = c - 1 == stride ? 0 : c - 1;
    return static_cast<std::ptrdiff_t>(r - 1) * rowStep + column;
  }
  float At(std::int32_t c, std::int32_t r) const { return ValueAt(Index(c, r)); }
  // The value of the node `index` nodes from the first.
  float ValueAt(std::ptrdiff_t index) const {
    switch (encoding) {
      case NodeEncoding::Floats:
        return reinterpret_cast<const float*>(first)[index];
      case NodeEncoding::GtxBytes:
        return GtxNodeValue(first + 4 * index);
      case NodeEncoding::PgmSamples:
        return PgmNodeValue(first + 2 * index, scaling);
    }
    return 0;
  }
  const char* Address(std::ptrdiff_t index) const { return first + index * NodeBytes(encoding); }
};

// What a lookup at a point gives.
struct GridValue {
  enum class Kind : std::uint8_t {
    Value,    // interpolated from the nodes around the point
    Outside,  // the point lies outside the grid's bounds
    NoData,   // a node the interpolation would use has no data
  };
  Kind kind = Kind::Outside;
  float value = 0;  // when kind is Value

  bool HasValue() const { return kind == Kind::Value; }
};

// The value at (lat, lon) by bilinear interpolation between the four nodes
// around the point; outside for a point outside the bounds (the bounds belong
// to the grid) and for a NaN or infinite latitude or longitude; no data when
// one of the four nodes it reads is a NaN (the text format has none). Row r
// lies at south + (r - 1) (north - south) / (rows - 1), column c likewise; a
// grid of one row or column serves every latitude or longitude with it. Needs
// south < north, west < east and at least one row and column. Infinite values
// that meet raise FloatFailure. lonShift, whole turns in degrees, is added to
// the longitude in extended precision, so that a longitude brought into the
// grid's span by turns is placed as exactly as one given there.
GridValue Interpolate(const GridNodes& nodes, float south, float north, float west, float east,
                      float lat, float lon, long double lonShift = 0);

// The same lookup with the bounds, the point and the node positions in double
// precision: for points read as doubles (CSV and xyz rows), whose position a
// 32-bit float would move by up to a metre.
GridValue InterpolatePrecisely(const GridNodes& nodes, double south, double north, double west,
                               double east, double lat, double lon, long double lonShift = 0);

}  // namespace quorvel
