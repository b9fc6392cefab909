#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "python/grid_file.h"

namespace quorvel {

namespace py = pybind11;

// The grid's nodes as read-only numpy arrays; owner is the grid's Python
// object, which a view of its memory keeps alive.
//
// The values, rows from the south: the grid's own 32-bit floats where it
// holds them as floats (no copy); a GTX file's bytes and a PGM's samples
// are turned into floats, NaN for no data, as the lookups read them (a new
// copy each time).
py::array NodeValues(const GridFile& grid, const py::handle& owner);
// The nodes' latitudes from the south and longitudes from the west, in
// degrees.
py::array NodeLatitudes(const GridFile& grid);
py::array NodeLongitudes(const GridFile& grid);

}  // namespace quorvel
