#include "grid/interpolate.h"

#include <type_traits>

#include "number_text/extended.h"
#include "number_text/float_failure.h"
#include "number_text/real_to_int.h"

namespace quorvel {

namespace {

// The position of a coordinate, shifted by whole turns, among count nodes
// from lower to upper, from 1, evaluated in extended precision in the order
// written, then rounded to the coordinates' own precision.
template <typename Real>
Real NodePosition(Real coordinate, Extended shift, Real lower, Real upper, std::int32_t count) {
  const Extended offset = static_cast<Extended>(coordinate) + shift - lower;
  const Extended span = static_cast<Extended>(upper) - lower;
  return static_cast<Real>(offset / span * static_cast<Extended>(count - 1) + 1);
}

template <typename Real>
struct Bracket {
  std::int32_t lower;
  std::int32_t upper;
  Real fraction;
};

// The two nodes around a position and the fraction between them, taken before
// the indices are clamped to the grid and not changed by the clamping.
template <typename Real>
Bracket<Real> BracketOf(Real position, std::int32_t count) {
  const std::int32_t lower = TruncToInt(
      static_cast<std::conditional_t<std::is_same_v<Real, float>, float, Extended>>(position));
  Bracket<Real> bracket{lower, lower + 1, position - static_cast<Real>(lower)};
  if (bracket.lower < 1) bracket.lower = bracket.upper = 1;
  if (bracket.upper > count) bracket.lower = bracket.upper = count;
  return bracket;
}

template <typename Real>
GridValue Bilinear(const GridNodes& nodes, Real south, Real north, Real west, Real east, Real lat,
                   Real lon, Extended lonShift) {
  const Extended shifted = static_cast<Extended>(lon) + lonShift;
  // Written so that a NaN fails it: a point without a place is outside.
  if (!(lat >= south && lat <= north && shifted >= west && shifted <= east)) return {};
  const std::int32_t rows = nodes.rows, columns = nodes.columns;

  const Bracket<Real> row = BracketOf(NodePosition(lat, 0.0L, south, north, rows), rows);
  const Bracket<Real> column = BracketOf(NodePosition(lon, lonShift, west, east, columns), columns);

  const Extended sw = nodes.At(column.lower, row.lower);
  const Extended se = nodes.At(column.upper, row.lower);
  const Extended nw = nodes.At(column.lower, row.upper);
  const Extended ne = nodes.At(column.upper, row.upper);
  if (sw != sw || se != se || nw != nw || ne != ne) return {GridValue::Kind::NoData};
  const Extended fx = column.fraction;
  const Extended fy = row.fraction;

  // Each term is the product of its two weights, then its value; the terms
  // are added from left to right. The weights lie in [0, 1]; an infinite
  // value met by a zero weight, or two infinite terms of opposite signs, is
  // an invalid operation, as every other step of the system reports it.
  Extended s = CheckedMul((1 - fx) * (1 - fy), sw);
  s = CheckedAdd(s, CheckedMul((1 - fx) * fy, nw));
  s = CheckedAdd(s, CheckedMul((1 - fy) * fx, se));
  s = CheckedAdd(s, CheckedMul(fx * fy, ne));
  return {GridValue::Kind::Value, StoreSingle(s)};
}

}  // namespace

GridValue Interpolate(const GridNodes& nodes, float south, float north, float west, float east,
                      float lat, float lon, long double lonShift) {
  return Bilinear(nodes, south, north, west, east, lat, lon, lonShift);
}

GridValue InterpolatePrecisely(const GridNodes& nodes, double south, double north, double west,
                               double east, double lat, double lon, long double lonShift) {
  return Bilinear(nodes, south, north, west, east, lat, lon, lonShift);
}

}  // namespace quorvel
