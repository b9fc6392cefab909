#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "grid/interpolate.h"
#include "grid/interpolation_method.h"
#include "grid/interpolation_methods.h"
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
    switch (fast_) {
      case FastDoubles::Bilinear:
        return AtOn<FastDoubles::Bilinear>(lat, lon);
      case FastDoubles::Bicubic:
        return AtOn<FastDoubles::Bicubic>(lat, lon);
      case FastDoubles::None:
        break;
    }
    return ExtendedLookup(lat, lon);
  }

  // The same with the method's fast lookup known where it is compiled.
  template <FastDoubles Kernel>
  [[gnu::always_inline]] GridValue AtOn(double lat, double lon) const {
    const NodeEncoding encoding = nodes_.encoding;
    if (encoding == NodeEncoding::Floats) return By<Kernel, NodeEncoding::Floats>(lat, lon);
    if (encoding == NodeEncoding::GtxBytes) return By<Kernel, NodeEncoding::GtxBytes>(lat, lon);
    return By<Kernel, NodeEncoding::PgmSamples>(lat, lon);
  }

  // And with the grid's encoding known too.
  template <FastDoubles Kernel, NodeEncoding Encoding>
  [[gnu::always_inline]] GridValue By(double lat, double lon) const {
    if constexpr (Kernel == FastDoubles::Bilinear) {
      return Bilinear<Encoding>(lat, lon);
    } else if constexpr (Kernel == FastDoubles::Bicubic) {
      return Bicubic<Encoding>(lat, lon);
    } else {
      return ExtendedLookup(lat, lon);
    }
  }

  InterpolationMethod Method() const { return method_; }
  FastDoubles Fast() const { return fast_; }
  NodeEncoding Encoding() const { return nodes_.encoding; }

  // Forced inline, as everything a point inside the grid needs: a call to
  // a function of a shared library goes through its table of addresses.
  template <NodeEncoding Encoding>
  [[gnu::always_inline]] GridValue Bilinear(double lat, double lon) const;
  template <NodeEncoding Encoding>
  [[gnu::always_inline]] GridValue Bicubic(double lat, double lon) const;

  // Asks the processor to fetch the rows of nodes a lookup at the point
  // reads, ahead of it: the method's rows around the point. Only a hint: a
  // point outside the span (or one a turn away) is let be.
  template <FastDoubles Kernel>
  [[gnu::always_inline]] void Prefetch(double lat, double lon) const {
    const double y = (lat - south_) * rowsPerDegree_;
    const double x = (lon - west_) * columnsPerDegree_;
    // Written so that a NaN fails it.
    if (!(y >= 0 && y < rowLimit_ && x >= 0 && x < columnLimit_)) return;
    // Addresses as numbers: a row past the grid's edge (or the seam column)
    // is asked for too, which no hint minds, rather than told apart at
    // every point.
    const std::uintptr_t node =
        reinterpret_cast<std::uintptr_t>(nodes_.first) +
        static_cast<std::uintptr_t>(static_cast<std::int32_t>(y) * rowBytes_ +
                                    static_cast<std::int32_t>(x) * nodeBytes_);
    processor::Prefetch(reinterpret_cast<const void*>(node));
    processor::Prefetch(reinterpret_cast<const void*>(node + rowBytes_));
    if constexpr (Kernel == FastDoubles::Bicubic) {
      processor::Prefetch(reinterpret_cast<const void*>(node - rowBytes_));
      processor::Prefetch(reinterpret_cast<const void*>(node + 2 * rowBytes_));
    } else if constexpr (Kernel == FastDoubles::None) {
      for (int r = 1; r < rowsAround_ / 2; ++r) {
        processor::Prefetch(reinterpret_cast<const void*>(node - r * rowBytes_));
        processor::Prefetch(reinterpret_cast<const void*>(node + (r + 1) * rowBytes_));
      }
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
    // floor((lon - west) / 360) without the library's call, for the turns
    // a lookup brings in at all (a NaN fails the test).
    const double q = (lon - west_) / 360.0;
    if (!(std::fabs(q) <= FarthestTurns + 1)) return false;
    double whole = static_cast<double>(static_cast<std::int64_t>(q));
    if (whole > q) whole -= 1;
    if (!(std::fabs(whole) <= FarthestTurns)) return false;
    const Extended shifted = static_cast<Extended>(lon) + -360.0L * whole;
    if (!(shifted >= west_ && shifted <= east_)) return false;
    offset = static_cast<double>(shifted - west_);
    return true;
  }

  // The four nodes from the index on, in a row.
  template <NodeEncoding Encoding>
  [[gnu::always_inline]] __m128 FourNodes(std::ptrdiff_t index) const {
    if constexpr (Encoding == NodeEncoding::Floats) {
      return _mm_loadu_ps(reinterpret_cast<const float*>(nodes_.first) + index);
    } else {
      return _mm_setr_ps(
          EncodedNode<Encoding>(nodes_, index), EncodedNode<Encoding>(nodes_, index + 1),
          EncodedNode<Encoding>(nodes_, index + 2), EncodedNode<Encoding>(nodes_, index + 3));
    }
  }

  // Node (i, j), column i east and row j north, both from 0 and inside.
  template <NodeEncoding Encoding>
  [[gnu::always_inline]] double Node(std::int32_t i, std::int32_t j) const {
    return EncodedNode<Encoding>(nodes_, static_cast<std::ptrdiff_t>(j) * nodes_.rowStep + i);
  }

  // The extended lookup, the one these give the bits of, for what the fast
  // road leaves to it: infinite values, and bicubic points at the edges or
  // next to nodes with no data (a point in a few hundred), whose edge rules
  // only it keeps.
  [[gnu::noinline]] GridValue ExtendedLookup(double lat, double lon) const {
    return grid_.ValueAtPrecisely(lat, lon, method_);
  }

  const LoadedGrid& grid_;
  const GridNodes nodes_;
  const InterpolationMethod method_;
  // The method's fast lookup, if it has one, and the rows it reads.
  const FastDoubles fast_;
  const int rowsAround_;
  double south_, north_, west_, east_;
  // Nodes a degree, and the positions below which a node lies.
  double rowsPerDegree_, columnsPerDegree_;
  double rowLimit_, columnLimit_;
  // The bytes from a node to the one north of it, and to the one east.
  std::ptrdiff_t rowBytes_, nodeBytes_;
  bool wrapsLongitude_;
  // A grid of one row or one column.
  bool oneNodeAxis_;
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
  // One node along an axis: never all sixteen inside.
  if (oneNodeAxis_) return ExtendedLookup(lat, lon);
  // Both axes side by side, the column's in the low double of each pair and
  // the row's in the high one: the cells as bicubic.cpp takes them, and
  // Keys' weights by its steps in its order.
  std::int32_t column = static_cast<std::int32_t>(px), row = static_cast<std::int32_t>(py);
  if (column > nodes_.columns - 2) column = nodes_.columns - 2;
  if (row > nodes_.rows - 2) row = nodes_.rows - 2;
  // The constants as pairs in memory, each read by one instruction (SSE2
  // has none that copies one double into both halves).
  alignas(16) static constexpr double One[2] = {1, 1}, MinusHalf[2] = {-0.5, -0.5},
                                      FiveHalves[2] = {2.5, 2.5}, ThreeHalves[2] = {1.5, 1.5};
  const __m128d one = _mm_load_pd(One), fiveHalves = _mm_load_pd(FiveHalves),
                threeHalves = _mm_load_pd(ThreeHalves);
  const __m128d t = _mm_sub_pd(_mm_setr_pd(px, py), _mm_setr_pd(column, row));
  const __m128d s = _mm_sub_pd(one, t);
  const __m128d half = _mm_mul_pd(_mm_load_pd(MinusHalf), t);
  const __m128d w[4] = {
      _mm_mul_pd(_mm_mul_pd(half, s), s),
      _mm_sub_pd(one,
                 _mm_mul_pd(_mm_mul_pd(t, t), _mm_sub_pd(fiveHalves, _mm_mul_pd(threeHalves, t)))),
      _mm_sub_pd(one,
                 _mm_mul_pd(_mm_mul_pd(s, s), _mm_sub_pd(fiveHalves, _mm_mul_pd(threeHalves, s)))),
      _mm_mul_pd(_mm_mul_pd(half, t), s),
  };
  const std::int32_t firstColumn = column - 1, firstRow = row - 1;
  if (firstColumn >= 0 && firstColumn + 3 < nodes_.stride && firstRow >= 0 &&
      firstRow + 3 < nodes_.rows) {
    // All sixteen inside the grid, none across the seam. Two columns at a
    // time: each pair's four rows by their weights, added in pairs (not one
    // after the other: the next point's lookup need not wait as long), then
    // the four columns by theirs. Written out, not looped over, so that the
    // weights stay in registers.
    const std::ptrdiff_t step = nodes_.rowStep;
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(firstRow) * step + firstColumn;
    __m128d west[4], east[4];
    const auto weighRow = [&](int b) {
      const __m128 nodes = FourNodes<Encoding>(at + b * step);
      const __m128d weight = _mm_unpackhi_pd(w[b], w[b]);
      west[b] = _mm_mul_pd(weight, _mm_cvtps_pd(nodes));
      east[b] = _mm_mul_pd(weight, _mm_cvtps_pd(_mm_movehl_ps(nodes, nodes)));
    };
    weighRow(0);
    weighRow(1);
    weighRow(2);
    weighRow(3);
    const __m128d westSum = _mm_add_pd(_mm_add_pd(west[0], west[1]), _mm_add_pd(west[2], west[3]));
    const __m128d eastSum = _mm_add_pd(_mm_add_pd(east[0], east[1]), _mm_add_pd(east[2], east[3]));
    const __m128d columns = _mm_add_pd(_mm_mul_pd(westSum, _mm_unpacklo_pd(w[0], w[1])),
                                       _mm_mul_pd(eastSum, _mm_unpacklo_pd(w[2], w[3])));
    // Started from +0, as bicubic.cpp's sums, so that no value comes out as
    // -0 where that one gives +0.
    const double sum =
        (0.0 + _mm_cvtsd_f64(columns)) + _mm_cvtsd_f64(_mm_unpackhi_pd(columns, columns));
    const float value = static_cast<float>(sum);
    if (std::isfinite(value)) return {GridValue::Kind::Value, value};
  }
  return ExtendedLookup(lat, lon);
}

}  // namespace quorvel
