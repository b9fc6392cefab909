#include "python/grid_arrays.h"

#include <vector>

namespace quorvel {

namespace {

py::array ReadOnly(py::array array) {
  array.attr("setflags")(py::arg("write") = false);
  return array;
}

// Where the nodes lie along one axis: from lower by step; a text grid's
// evenly between its bounds, whatever step its header names.
py::array NodePlaces(const GridFile& grid, double lower, double upper, double step,
                     std::int32_t count) {
  const bool betweenBounds = grid.Grid().Format() == GridFormat::Text && count > 1;
  const double spacing = betweenBounds ? (upper - lower) / (count - 1) : step;
  py::array_t<double> places(count);
  double* out = places.mutable_data();
  for (std::int32_t k = 0; k < count; ++k) out[k] = lower + k * spacing;
  if (betweenBounds) out[count - 1] = upper;
  return ReadOnly(std::move(places));
}

}  // namespace

py::array NodeValues(const GridFile& grid, const py::handle& owner) {
  const LoadedGrid& loaded = grid.Grid();
  const GridNodes& nodes = loaded.Nodes();
  const std::vector<py::ssize_t> shape{nodes.rows, nodes.stride};
  if (nodes.encoding == NodeEncoding::Floats) {
    const std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(nodes.rowStep * sizeof(float)),
                                           sizeof(float)};
    // The grid's own memory: read-only, kept alive by its owner.
    py::array view(py::dtype::of<float>(), shape, strides,
                   reinterpret_cast<const float*>(nodes.first), owner);
    return ReadOnly(std::move(view));
  }
  py::array_t<float> values(shape);
  float* out = values.mutable_data();
  for (std::int32_t r = 1; r <= nodes.rows; ++r) {
    for (std::int32_t c = 1; c <= nodes.stride; ++c) *out++ = nodes.At(c, r);
  }
  return ReadOnly(std::move(values));
}

py::array NodeLatitudes(const GridFile& grid) {
  const GridHeader& h = grid.Grid().OuterNodes();
  return NodePlaces(grid, h.south, h.north, h.latStep, grid.Grid().Rows());
}

py::array NodeLongitudes(const GridFile& grid) {
  const GridHeader& h = grid.Grid().OuterNodes();
  return NodePlaces(grid, h.west, h.east, h.lonStep, grid.Grid().FileColumns());
}

}  // namespace quorvel
