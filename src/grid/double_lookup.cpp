#include "grid/double_lookup.h"

#include <limits>

namespace quorvel {

namespace {

// The nodes of a grid and those bicubic.cpp's edge rules make up around it,
// in double precision: column i and row j from 0, from one node beyond each
// edge to one beyond the opposite one. The rules and the order of their sums
// are those of bicubic.cpp's PaddedNodes; a node made up is rounded to a
// 32-bit float, as there. Where an infinite value is read, or a node made up
// overflows the 32-bit range, it says so, and the lookup is left to the
// extended one, whose checked steps decide what that gives.
class PaddedDoubles {
 public:
  PaddedDoubles(const GridNodes& nodes, bool southPole, bool northPole)
      : nodes_(nodes),
        seam_(nodes.columns == nodes.stride + 1),
        columns_(nodes.stride),
        rows_(nodes.rows),
        southPole_(southPole),
        northPole_(northPole) {}

  double At(std::int32_t i, std::int32_t j) {
    if (seam_) i = Wrapped(i);
    const bool beyondColumns = i < 0 || i >= columns_;
    const bool beyondRows = j < 0 || j >= rows_;
    if (!beyondColumns && !beyondRows) return Inside(i, j);
    if (beyondColumns && beyondRows) {
      // A corner: the cross difference of the four nodes is zero.
      const std::int32_t ie = i < 0 ? 0 : columns_ - 1;
      const std::int32_t je = j < 0 ? 0 : rows_ - 1;
      return Single(BeyondColumns(i, je) + BeyondRows(ie, j) - Inside(ie, je));
    }
    return beyondColumns ? BeyondColumns(i, j) : BeyondRows(i, j);
  }

  bool MetInfinity() const { return metInfinity_; }

 private:
  std::int32_t Wrapped(std::int32_t i) const {
    i %= columns_;
    return i < 0 ? i + columns_ : i;
  }

  double Inside(std::int32_t i, std::int32_t j) {
    const float value = nodes_.ValueAt(static_cast<std::ptrdiff_t>(j) * nodes_.rowStep + i);
    if (std::isinf(value)) metInfinity_ = true;
    return value;
  }

  // A node made up, rounded to a 32-bit float as the grid's own are.
  double Single(double value) {
    const float single = static_cast<float>(value);
    if (std::isinf(single)) metInfinity_ = true;
    return single;
  }

  double BeyondColumns(std::int32_t i, std::int32_t j) {
    const std::int32_t edge = i < 0 ? 0 : columns_ - 1;
    const std::int32_t inner = i < 0 ? 1 : columns_ - 2;
    const double twice = Inside(edge, j) + Inside(edge, j);
    double value = twice - Inside(inner, j);
    if (j > 0 && j < rows_ - 1) {
      // The Laplacian is zero on the edge: the second difference along it
      // is taken off too.
      value = value + twice;
      value = value - Inside(edge, j - 1);
      value = value - Inside(edge, j + 1);
    }
    return Single(value);
  }

  double BeyondRows(std::int32_t i, std::int32_t j) {
    const std::int32_t edge = j < 0 ? 0 : rows_ - 1;
    const std::int32_t inner = j < 0 ? 1 : rows_ - 2;
    if (j < 0 ? southPole_ : northPole_) return Inside(Wrapped(i + columns_ / 2), inner);
    const double twice = Inside(i, edge) + Inside(i, edge);
    double value = twice - Inside(i, inner);
    if (seam_ || (i > 0 && i < columns_ - 1)) {
      value = value + twice;
      value = value - Inside(Wrapped(i - 1), edge);
      value = value - Inside(Wrapped(i + 1), edge);
    }
    return Single(value);
  }

  const GridNodes& nodes_;
  const bool seam_;
  const std::int32_t columns_;  // without the seam column
  const std::int32_t rows_;
  const bool southPole_, northPole_;
  bool metInfinity_ = false;
};

}  // namespace

DoubleLookup::DoubleLookup(const LoadedGrid& grid, InterpolationMethod method)
    : grid_(grid), nodes_(grid.Nodes()), method_(method) {
  const GridHeader& bounds = grid.Bounds();
  south_ = bounds.south;
  north_ = bounds.north;
  west_ = bounds.west;
  east_ = bounds.east;
  rowsPerDegree_ = (nodes_.rows - 1) / (north_ - south_);
  columnsPerDegree_ = (nodes_.columns - 1) / (east_ - west_);
  rowLimit_ = nodes_.rows;
  columnLimit_ = nodes_.columns;
  nodeBytes_ = NodeBytes(nodes_.encoding);
  rowBytes_ = nodes_.rowStep * nodeBytes_;
  wrapsLongitude_ = grid.WrapsLongitude();
  oneNodeAxis_ = nodes_.rows == 1 || nodes_.columns == 1;
  if (nodes_.first == nullptr || nodes_.rows < 1 || nodes_.columns < 1) {
    // No grid loaded: no point has a place, none is read.
    south_ = north_ = std::numeric_limits<double>::quiet_NaN();
  }
  // As bicubic.cpp tells a pole: by the bounds as 32-bit floats, in a grid
  // that goes the full circle in an even number of columns.
  const bool halfTurn = nodes_.columns == nodes_.stride + 1 && nodes_.stride % 2 == 0;
  southPole_ = halfTurn && static_cast<float>(south_) == -90.0f;
  northPole_ = halfTurn && static_cast<float>(north_) == 90.0f;
}

GridValue DoubleLookup::BicubicCarefully(double lat, double lon, const CubicAxis& x,
                                         const CubicAxis& y) const {
  PaddedDoubles padded(nodes_, southPole_, northPole_);
  double z[4][4];
  bool missing = false;
  for (int b = 0; b < 4; ++b) {
    for (int a = 0; a < 4; ++a) {
      // Nodes of weight zero are not read: they may lie further out than
      // the edge rules reach.
      const bool weighed = x.weights[a] != 0 && y.weights[b] != 0;
      z[b][a] = weighed ? padded.At(x.first + a, y.first + b) : 0;
      if (weighed && z[b][a] != z[b][a]) missing = true;
    }
  }
  if (padded.MetInfinity()) return ExtendedLookup(lat, lon);
  double sum = 0;
  if (!missing) {
    // Row by row, the nodes of weight zero left out, as bicubic.cpp sums.
    for (int b = 0; b < 4; ++b) {
      if (y.weights[b] == 0) continue;
      double row = 0;
      for (int a = 0; a < 4; ++a) {
        if (x.weights[a] != 0) row += x.weights[a] * z[b][a];
      }
      sum += y.weights[b] * row;
    }
  } else {
    // The nodes with no data left out and the weights of the others
    // renormalised; half the weight, less a hair for rounding, must be left.
    double weight = 0;
    for (int b = 0; b < 4; ++b) {
      for (int a = 0; a < 4; ++a) {
        const double w = x.weights[a] * y.weights[b];
        if (w == 0 || z[b][a] != z[b][a]) continue;
        sum += w * z[b][a];
        weight += w;
      }
    }
    if (!(weight > 0.5 - 1e-8)) return {GridValue::Kind::NoData};
    sum /= weight;
  }
  const float value = static_cast<float>(sum);
  if (!std::isfinite(value)) return ExtendedLookup(lat, lon);
  return {GridValue::Kind::Value, value};
}

}  // namespace quorvel
