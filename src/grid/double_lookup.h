#pragma once

#include <cmath>
#include <cstdint>

#include "grid/interpolate.h"
#include "grid/interpolation_method.h"
#include "grid/loaded_grid.h"
#include "number_text/extended.h"
#include "os/processor.h"

namespace quorvel {

// A node's value in an encoding known when the lookup is compiled: the same
// 32-bit float GridNodes::ValueAt gives, without its switch at every node.
template <NodeEncoding Encoding>
[[gnu::always_inline]] inline float EncodedNode(const GridNodes& nodes, std::ptrdiff_t index) {
  if constexpr (Encoding == NodeEncoding::Floats) {
    return reinterpret_cast<const float*>(nodes.first)[index];
  } else if constexpr (Encoding == NodeEncoding::GtxBytes) {
    return GtxNodeValue(nodes.first + 4 * index);
  } else {
    return PgmNodeValue(nodes.first + 2 * index, nodes.scaling);
  }
}

// The lookups of points given as doubles (the CSV and xyz rows, many points
// at once) in double precision, by the rules of ValueAtPrecisely: the same
// bounds, the same edge and no-data rules, within a micrometre of its values
// and outside or without data at the same points. The point's place among
// the nodes, the weights and the sums are doubles, which the processor works
// on at full speed where extended values go through the x87 unit; the value
// is rounded to a 32-bit float at the end, as every lookup's is.
//
// The rare cases take the careful road: a longitude brought into the span by
// whole turns is placed in extended precision as ValueAtPrecisely places it,
// and a lookup that meets an infinite value (or overflows the 32-bit range)
// is left to ValueAtPrecisely, which raises FloatFailure as it always has.
// The bicubic lookups at the edges and next to nodes with no data are out of
// line (double_lookup.cpp); everything a point inside the grid needs is here,
// to be compiled into the loop that calls it.
//
// Takes the grid's nodes and bounds when it is made, and holds the grid by
// reference: make it once the grid is loaded, and let the grid outlive it.
class DoubleLookup {
 public:
  DoubleLookup(const LoadedGrid& grid, InterpolationMethod method);

  // The value at a point, by the method and the grid's encoding.
  [[gnu::always_inline]] GridValue At(double lat, double lon) const {
    const NodeEncoding encoding = nodes_.encoding;
    if (method_ == InterpolationMethod::Bicubic) {
      if (encoding == NodeEncoding::Floats) return Bicubic<NodeEncoding::Floats>(lat, lon);
      if (encoding == NodeEncoding::GtxBytes) return Bicubic<NodeEncoding::GtxBytes>(lat, lon);
      return Bicubic<NodeEncoding::PgmSamples>(lat, lon);
    }
    if (encoding == NodeEncoding::Floats) return Bilinear<NodeEncoding::Floats>(lat, lon);
    if (encoding == NodeEncoding::GtxBytes) return Bilinear<NodeEncoding::GtxBytes>(lat, lon);
    return Bilinear<NodeEncoding::PgmSamples>(lat, lon);
  }

  InterpolationMethod Method() const { return method_; }
  NodeEncoding Encoding() const { return nodes_.encoding; }

  // Forced inline, as everything a point inside the grid needs: a call to
  // a function of a shared library goes through its table of addresses.
  template <NodeEncoding Encoding>
  [[gnu::always_inline]] GridValue Bilinear(double lat, double lon) const;
  template <NodeEncoding Encoding>
  [[gnu::always_inline]] GridValue Bicubic(double lat, double lon) const;

  // Asks the processor to fetch the rows of nodes a lookup at the point
  // reads, ahead of it. Only a hint: a point outside the span (or one a
  // turn away) is let be.
  [[gnu::always_inline]] void Prefetch(double lat, double lon) const {
    const double y = (lat - south_) * rowsPerDegree_;
    const double x = (lon - west_) * columnsPerDegree_;
    // Written so that a NaN fails it.
    if (!(y >= 0 && y < rowLimit_ && x >= 0 && x < columnLimit_)) return;
    const auto r = static_cast<std::int32_t>(y);
    auto c = static_cast<std::int32_t>(x);
    if (c >= nodes_.stride) c = 0;
    const std::ptrdiff_t step = nodes_.rowStep;
    const char* node = nodes_.Address(static_cast<std::ptrdiff_t>(r) * step + c);
    const std::ptrdiff_t rowBytes = step * NodeBytes(nodes_.encoding);
    processor::Prefetch(node);
    if (r + 1 < nodes_.rows) processor::Prefetch(node + rowBytes);
    if (method_ == InterpolationMethod::Bicubic) {
      if (r > 0) processor::Prefetch(node - rowBytes);
      if (r + 2 < nodes_.rows) processor::Prefetch(node + 2 * rowBytes);
    }
  }

 private:
  // Along one axis, the two nodes around a position (from 0) and the
  // fraction between them; a position on or past the last node (by
  // rounding, or in a grid of one node) takes the last node for both.
  struct Bracket {
    std::int32_t lower, upper;
    double fraction;
  };
  [[gnu::always_inline]] static Bracket BracketOf(double position, std::int32_t count) {
    Bracket bracket{static_cast<std::int32_t>(position), 0, 0};
    bracket.fraction = position - bracket.lower;
    bracket.upper = bracket.lower + 1;
    if (bracket.upper > count - 1) bracket.lower = bracket.upper = count - 1;
    return bracket;
  }

  // Along one axis, the first of the four nodes Keys' kernel reads (from 0;
  // -1 and one past the last are made up by the edge rules) and their
  // weights, as bicubic.cpp takes them.
  struct CubicAxis {
    std::int32_t first;
    double weights[4];
  };
  [[gnu::always_inline]] static CubicAxis CubicAxisOf(double position, std::int32_t count) {
    if (count == 1) return {-1, {0, 1, 0, 0}};
    // The last node's cell is the one below it, entered at its far side.
    std::int32_t cell = static_cast<std::int32_t>(position);
    if (cell > count - 2) cell = count - 2;
    const double t = position - cell;
    const double s = 1 - t;
    return {cell - 1,
            {-0.5 * t * s * s, 1 - t * t * (2.5 - 1.5 * t), 1 - s * s * (2.5 - 1.5 * s),
             -0.5 * t * t * s}};
  }

  // The point's place among the nodes, from 0 along each axis; false for a
  // point outside the bounds or with a NaN or infinite coordinate.
  [[gnu::always_inline]] bool Place(double lat, double lon, double& row, double& column) const {
    // Written so that a NaN fails them.
    if (!(lat >= south_ && lat <= north_)) return false;
    double offset;
    if (lon >= west_ && lon <= east_) {
      offset = lon - west_;
    } else if (!(wrapsLongitude_ && PlaceByTurns(lon, offset))) {
      return false;
    }
    row = (lat - south_) * rowsPerDegree_;
    column = offset * columnsPerDegree_;
    return true;
  }

  // A longitude outside the span brought into it by whole turns, added in
  // extended precision as ValueAtPrecisely adds them, so that both find it
  // inside or outside alike: its offset east of the western bound.
  [[gnu::always_inline]] bool PlaceByTurns(double lon, double& offset) const {
    if (!std::isfinite(lon)) return false;
    // floor((lon - west) / 360) without the library's call: past 2^52 every
    // double is whole.
    const double q = (lon - west_) / 360.0;
    double whole = q;
    if (std::fabs(q) < 4503599627370496.0) {
      whole = static_cast<double>(static_cast<std::int64_t>(q));
      if (whole > q) whole -= 1;
    }
    const Extended shifted = static_cast<Extended>(lon) + -360.0L * whole;
    if (!(shifted >= west_ && shifted <= east_)) return false;
    offset = static_cast<double>(shifted - west_);
    return true;
  }

  // Node (i, j), column i east and row j north, both from 0 and inside.
  template <NodeEncoding Encoding>
  [[gnu::always_inline]] double Node(std::int32_t i, std::int32_t j) const {
    return EncodedNode<Encoding>(nodes_, static_cast<std::ptrdiff_t>(j) * nodes_.rowStep + i);
  }

  // The bicubic lookup where the fast road does not serve: at the edges,
  // next to nodes with no data, or where a value is infinite. Hidden from
  // the shared library's table, so that its callers call it straight.
  [[gnu::visibility("hidden")]] GridValue BicubicCarefully(double lat, double lon,
                                                           const CubicAxis& x,
                                                           const CubicAxis& y) const;
  // The extended lookup, for what only it decides: infinite values.
  GridValue ExtendedLookup(double lat, double lon) const {
    return grid_.ValueAtPrecisely(lat, lon, method_);
  }

  const LoadedGrid& grid_;
  const GridNodes nodes_;
  const InterpolationMethod method_;
  double south_, north_, west_, east_;
  // Nodes a degree, and the positions below which a node lies.
  double rowsPerDegree_, columnsPerDegree_;
  double rowLimit_, columnLimit_;
  bool wrapsLongitude_;
  // The rows beyond a pole are those half a turn round (bicubic.cpp).
  bool southPole_, northPole_;
};

template <NodeEncoding Encoding>
inline GridValue DoubleLookup::Bilinear(double lat, double lon) const {
  double y, x;
  if (!Place(lat, lon, y, x)) return {};
  const Bracket row = BracketOf(y, nodes_.rows);
  Bracket column = BracketOf(x, nodes_.columns);
  // The seam column is the first one again.
  if (column.lower == nodes_.stride) column.lower = 0;
  if (column.upper == nodes_.stride) column.upper = 0;
  const double sw = Node<Encoding>(column.lower, row.lower);
  const double se = Node<Encoding>(column.upper, row.lower);
  const double nw = Node<Encoding>(column.lower, row.upper);
  const double ne = Node<Encoding>(column.upper, row.upper);
  const double fx = column.fraction, fy = row.fraction;
  // The terms as Interpolate adds them: each the product of its two weights,
  // then its value, added from left to right.
  const double s =
      (1 - fx) * (1 - fy) * sw + (1 - fx) * fy * nw + (1 - fy) * fx * se + fx * fy * ne;
  const float value = static_cast<float>(s);
  if (std::isfinite(value)) return {GridValue::Kind::Value, value};
  // A node with no data (no arithmetic on it fails), or an infinite value.
  if (sw != sw || se != se || nw != nw || ne != ne) return {GridValue::Kind::NoData};
  return ExtendedLookup(lat, lon);
}

template <NodeEncoding Encoding>
inline GridValue DoubleLookup::Bicubic(double lat, double lon) const {
  double py, px;
  if (!Place(lat, lon, py, px)) return {};
  const CubicAxis x = CubicAxisOf(px, nodes_.columns);
  const CubicAxis y = CubicAxisOf(py, nodes_.rows);
  if (x.first >= 0 && x.first + 3 < nodes_.stride && y.first >= 0 && y.first + 3 < nodes_.rows) {
    // All sixteen inside the grid, none across the seam: row by row, as
    // bicubic.cpp sums them. The sums start from +0, as there, so that no
    // value comes out as -0 where that one gives +0.
    const std::ptrdiff_t step = nodes_.rowStep;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y.first) * step + x.first;
    double sum = 0;
    for (int b = 0; b < 4; ++b, at += step) {
      double row = 0;
      row += x.weights[0] * EncodedNode<Encoding>(nodes_, at);
      row += x.weights[1] * EncodedNode<Encoding>(nodes_, at + 1);
      row += x.weights[2] * EncodedNode<Encoding>(nodes_, at + 2);
      row += x.weights[3] * EncodedNode<Encoding>(nodes_, at + 3);
      sum += y.weights[b] * row;
    }
    const float value = static_cast<float>(sum);
    if (std::isfinite(value)) return {GridValue::Kind::Value, value};
  }
  return BicubicCarefully(lat, lon, x, y);
}

}  // namespace quorvel
