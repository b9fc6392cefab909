/*
 * Hands a grid's nodes to Python as read-only numpy arrays. The values are a view onto the grid's
 * own memory or a converted copy, as the encoding decides, while the places along each axis are
 * worked out anew from the grid's placement and outer nodes.
 */
#include "python/grid_arrays.h"

#include <vector>

namespace quorvel {

namespace {

py::array ReadOnly(py::array array) {
  array.attr("setflags")(py::arg("write") = false);
  return array;
}

// The nodes' places along one axis, from lower by step, the last one the
// outer node itself.
py::array NodePlaces(double lower, double upper, double step, std::int32_t count) {
  py::array_t<double> places(count);
  double* out = places.mutable_data();
  // Multiplying from lower keeps rounding errors from adding up along the axis: lower 50 and step
  // 0.5 give 51.5 at k = 3.
  for (std::int32_t k = 0; k < count; ++k) out[k] = lower + k * step;
  if (count > 1) out[count - 1] = upper;
  return ReadOnly(std::move(places));
}

}  // namespace

py::array NodeValues(const GridFile& grid, const py::handle& owner) {
  const LoadedGrid& loaded = grid.Grid();
  const GridNodes& nodes = loaded.Nodes();
  const std::vector<py::ssize_t> shape{nodes.rows, nodes.stride};
  if (nodes.encoding == NodeEncoding::Floats) {
    // numpy counts strides in bytes, so the row step, counted in floats, is multiplied by their
    // size.
    const std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(nodes.rowStep * sizeof(float)),
                                           sizeof(float)};
    // The grid's own memory: read-only, kept alive by its owner.
    py::array view(py::dtype::of<float>(), shape, strides,
                   reinterpret_cast<const float*>(nodes.first), owner);
    return ReadOnly(std::move(view));
  }
  py::array_t<float> values(shape);
  float* out = values.mutable_data();
  // Columns run fastest, matching the row-by-row order of the new array; At counts both from 1.
  for (std::int32_t r = 1; r <= nodes.rows; ++r) {
    for (std::int32_t c = 1; c <= nodes.stride; ++c) *out++ = nodes.At(c, r);
  }
  return ReadOnly(std::move(values));
}

py::array NodeLatitudes(const GridFile& grid) {
  const NodePlacement placed = grid.Grid().Placement();
  return NodePlaces(placed.south, grid.Grid().OuterNodes().north, placed.latStep, placed.rows);
}

py::array NodeLongitudes(const GridFile& grid) {
  const NodePlacement placed = grid.Grid().Placement();
  return NodePlaces(placed.west, grid.Grid().OuterNodes().east, placed.lonStep, placed.columns);
}

}  // namespace quorvel
