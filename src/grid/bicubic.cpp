#include "grid/bicubic.h"

#include <cmath>

#include "number_text/extended.h"
#include "number_text/float_failure.h"

namespace quorvel {

namespace {

// The four nodes along one axis that a point's lookup reads, and their
// weights. Indices are from 0; the first may be -1 and the last one past
// the grid's last node, where the edge rules make nodes up.
struct AxisNodes {
  std::int32_t first = 0;
  Extended weights[4] = {0, 1, 0, 0};
};

// Keys' cubic convolution kernel with a = -1/2, at the nodes -1, 0, 1 and
// 2 cells from the cell's lower node, for a point a fraction t in [0, 1]
// of the way across the cell. At t = 0 the weights are 0, 1, 0, 0 exactly.
void KeysWeights(Extended t, Extended (&w)[4]) {
  const Extended s = 1 - t;
  w[0] = -0.5L * t * s * s;
  w[1] = 1 - t * t * (2.5L - 1.5L * t);
  w[2] = 1 - s * s * (2.5L - 1.5L * s);
  w[3] = -0.5L * t * t * s;
}

// A coordinate among count nodes from lower to upper (the caller has
// checked that it lies between them). A grid of one node along the axis
// serves every coordinate with it.
template <typename Real>
AxisNodes AxisNodesOf(Real coordinate, Extended shift, Real lower, Real upper, std::int32_t count) {
  AxisNodes axis;
  if (count == 1) {
    axis.first = -1;
    return axis;
  }
  const Extended position = (static_cast<Extended>(coordinate) + shift - lower) /
                            (static_cast<Extended>(upper) - lower) *
                            static_cast<Extended>(count - 1);
  // The last node's cell is the one below it, entered at its far side.
  std::int32_t cell = static_cast<std::int32_t>(position);
  if (cell > count - 2) cell = count - 2;
  KeysWeights(position - static_cast<Extended>(cell), axis.weights);
  axis.first = cell - 1;
  return axis;
}

// The nodes of a grid and those its edge rules make up around it, at
// column i and row j from 0 (west to east, south to north), from one node
// beyond each edge to one node beyond the opposite one. A node made up is
// rounded to a 32-bit float, as the grid's own are.
class PaddedNodes {
 public:
  PaddedNodes(const GridNodes& nodes, float south, float north)
      : nodes_(nodes),
        wraps_(nodes.columns == nodes.stride + 1),
        columns_(nodes.stride),
        rows_(nodes.rows) {
    const bool halfTurn = wraps_ && nodes.stride % 2 == 0;
    southPole_ = halfTurn && south == -90.0f;
    northPole_ = halfTurn && north == 90.0f;
  }

  Extended At(std::int32_t i, std::int32_t j) const {
    if (wraps_) i = Wrapped(i);
    const bool beyondColumns = i < 0 || i >= columns_;
    const bool beyondRows = j < 0 || j >= rows_;
    if (!beyondColumns && !beyondRows) return Inside(i, j);
    if (beyondColumns && beyondRows) {
      // A corner: the cross difference of the four nodes is zero.
      const std::int32_t ie = i < 0 ? 0 : columns_ - 1;
      const std::int32_t je = j < 0 ? 0 : rows_ - 1;
      return StoreSingle(
          CheckedAdd(CheckedAdd(BeyondColumns(i, je), BeyondRows(ie, j)), -Inside(ie, je)));
    }
    return beyondColumns ? BeyondColumns(i, j) : BeyondRows(i, j);
  }

 private:
  std::int32_t Wrapped(std::int32_t i) const {
    i %= columns_;
    return i < 0 ? i + columns_ : i;
  }

  Extended Inside(std::int32_t i, std::int32_t j) const {
    return nodes_.ValueAt(static_cast<std::ptrdiff_t>(j) * nodes_.rowStep + i);
  }

  // The node beyond the western or eastern edge in row j of the grid's rows.
  Extended BeyondColumns(std::int32_t i, std::int32_t j) const {
    const std::int32_t edge = i < 0 ? 0 : columns_ - 1;
    const std::int32_t inner = i < 0 ? 1 : columns_ - 2;
    const Extended twice = CheckedAdd(Inside(edge, j), Inside(edge, j));
    Extended value = CheckedAdd(twice, -Inside(inner, j));
    if (j > 0 && j < rows_ - 1) {
      // The Laplacian is zero on the edge: the second difference along it
      // is taken off too.
      value = CheckedAdd(value, twice);
      value = CheckedAdd(value, -Inside(edge, j - 1));
      value = CheckedAdd(value, -Inside(edge, j + 1));
    }
    return StoreSingle(value);
  }

  // The node beyond the southern or northern edge in column i of the
  // grid's columns.
  Extended BeyondRows(std::int32_t i, std::int32_t j) const {
    const std::int32_t edge = j < 0 ? 0 : rows_ - 1;
    const std::int32_t inner = j < 0 ? 1 : rows_ - 2;
    if (j < 0 ? southPole_ : northPole_) return Inside(Wrapped(i + columns_ / 2), inner);
    const Extended twice = CheckedAdd(Inside(i, edge), Inside(i, edge));
    Extended value = CheckedAdd(twice, -Inside(i, inner));
    if (wraps_ || (i > 0 && i < columns_ - 1)) {
      value = CheckedAdd(value, twice);
      value = CheckedAdd(value, -Inside(Wrapped(i - 1), edge));
      value = CheckedAdd(value, -Inside(Wrapped(i + 1), edge));
    }
    return StoreSingle(value);
  }

  const GridNodes& nodes_;
  const bool wraps_;
  const std::int32_t columns_;  // without the seam column
  const std::int32_t rows_;
  bool southPole_ = false;
  bool northPole_ = false;
};

// The weighted sum of the sixteen nodes, those with no data (or a weight
// of zero) left out, divided by the weight of those it took. allFinite tells
// that all sixteen are known to be finite; otherwise those weighed are
// looked at here.
GridValue Convolve(const Extended (&z)[4][4], const AxisNodes& x, const AxisNodes& y,
                   bool allFinite) {
  bool finite = allFinite;
  if (!finite) {
    finite = true;
    for (int b = 0; b < 4; ++b) {
      for (int a = 0; a < 4; ++a) {
        if (x.weights[a] != 0 && y.weights[b] != 0 && !std::isfinite(z[b][a])) finite = false;
      }
    }
  }
  if (finite) {
    // Every node weighed has a finite value, as nearly always: row by row,
    // no step can fail, and the weights add up to one.
    Extended sum = 0;
    for (int b = 0; b < 4; ++b) {
      if (y.weights[b] == 0) continue;
      Extended row = 0;
      for (int a = 0; a < 4; ++a) {
        if (x.weights[a] != 0) row += x.weights[a] * z[b][a];
      }
      sum += y.weights[b] * row;
    }
    return {GridValue::Kind::Value, StoreSingle(sum)};
  }
  Extended sum = 0;
  Extended weight = 0;
  for (int b = 0; b < 4; ++b) {
    for (int a = 0; a < 4; ++a) {
      const Extended w = x.weights[a] * y.weights[b];
      if (w == 0 || z[b][a] != z[b][a]) continue;
      sum = CheckedAdd(sum, CheckedMul(w, z[b][a]));
      weight += w;
    }
  }
  // Half the weight, less a hair for rounding, must be left.
  if (!(weight > 0.5L - 1e-8L)) return {GridValue::Kind::NoData};
  return {GridValue::Kind::Value, StoreSingle(sum / weight)};
}

template <typename Real>
GridValue Bicubic(const GridNodes& nodes, Real south, Real north, Real west, Real east, Real lat,
                  Real lon, Extended lonShift, bool direct) {
  const Extended shifted = static_cast<Extended>(lon) + lonShift;
  // Written so that a NaN fails it: a NaN placed among the nodes would
  // index memory anywhere.
  if (!(lat >= south && lat <= north && shifted >= west && shifted <= east)) return {};
  const AxisNodes x = AxisNodesOf(lon, lonShift, west, east, nodes.columns);
  const AxisNodes y = AxisNodesOf(lat, 0.0L, south, north, nodes.rows);
  Extended z[4][4];
  if (direct && x.first >= 0 && x.first + 3 < nodes.stride && y.first >= 0 &&
      y.first + 3 < nodes.rows) {
    // All sixteen inside the grid, none across the seam.
    std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y.first) * nodes.rowStep + x.first;
    bool allFinite = true;
    for (int b = 0; b < 4; ++b, row += nodes.rowStep) {
      for (int a = 0; a < 4; ++a) {
        const float value = nodes.ValueAt(row + a);
        allFinite = allFinite && std::isfinite(value);
        z[b][a] = value;
      }
    }
    return Convolve(z, x, y, allFinite);
  }
  const PaddedNodes padded(nodes, static_cast<float>(south), static_cast<float>(north));
  for (int b = 0; b < 4; ++b) {
    for (int a = 0; a < 4; ++a) {
      // Nodes of weight zero are not read: they may lie further out than
      // the edge rules reach.
      z[b][a] = x.weights[a] != 0 && y.weights[b] != 0 ? padded.At(x.first + a, y.first + b) : 0;
    }
  }
  return Convolve(z, x, y, /*allFinite=*/false);
}

}  // namespace

GridValue InterpolateBicubic(const GridNodes& nodes, float south, float north, float west,
                             float east, float lat, float lon, long double lonShift) {
  return Bicubic(nodes, south, north, west, east, lat, lon, lonShift, /*direct=*/true);
}

GridValue InterpolateBicubicPrecisely(const GridNodes& nodes, double south, double north,
                                      double west, double east, double lat, double lon,
                                      long double lonShift) {
  return Bicubic(nodes, south, north, west, east, lat, lon, lonShift, /*direct=*/true);
}

GridValue InterpolateBicubicThroughEdges(const GridNodes& nodes, float south, float north,
                                         float west, float east, float lat, float lon) {
  return Bicubic(nodes, south, north, west, east, lat, lon, 0.0L, /*direct=*/false);
}

}  // namespace quorvel
