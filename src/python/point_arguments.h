#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace quorvel {

namespace py = pybind11;

// Contiguous float64 values, as the lookups read and write them.
using Doubles = py::array_t<double, py::array::c_style>;

// One argument of a lookup (lat, lon, a height) as numbers: anything numpy
// turns into real numbers, a pandas Series (its missing values NaN), an
// xarray DataArray, a masked array (its mask kept for the result). Text,
// booleans, complex numbers, dates and objects that are no numbers are
// refused with TypeError naming the argument and what it holds.
struct PointArgument {
  std::string name;
  py::array values;   // float64, of the argument's own shape
  py::object mask;    // a masked array's mask (bool array), or None
  py::object labels;  // the pandas Series or xarray DataArray it came as, or None
};

PointArgument ReadPointArgument(const char* name, const py::handle& given);

// The pandas Series among the given arguments (named by names) met by
// label, as pandas' arithmetic has them meet: where their indexes are not
// all equal, each is laid over the outer join of them all (pandas' align),
// NaN for a label it lacks; the other arguments are left as they are.
// Indexes pandas cannot join raise ValueError naming both.
void AlignSeries(std::vector<py::object>& given, const std::vector<const char*>& names);

// The arguments broadcast against each other as numpy broadcasts them
// (DataArrays by their dimensions' names, as xarray does), each as
// contiguous doubles of the common shape; a ValueError names them when
// their shapes do not broadcast.
struct BroadcastPoints {
  std::vector<py::ssize_t> shape;
  std::vector<py::array> views;  // the arguments broadcast, without a copy
};
BroadcastPoints Broadcast(std::vector<PointArgument>& arguments);

// The array the values go to: out when given (float64, C-contiguous,
// writeable and of the shape, else TypeError or ValueError), else a new one.
Doubles OutputArray(const py::object& out, const std::vector<py::ssize_t>& shape);

// An out= given over memory of a point argument (the same array, or a view
// that overlaps it in part) would be written before the points under it are
// read: such an argument is copied first, as numpy's ufuncs copy theirs,
// which gives the values of an out= apart from every input. Overlap is told
// by numpy's own test of the arrays' bounds, which may take two arrays that
// interleave for overlapping: a copy too many, never a wrong value.
void CopyWhereOverlapping(BroadcastPoints& points, const py::array& out);

// The points' combined mask: a bool array of their shape, true where any
// masked argument is masked; None where none is.
py::object CombinedMask(const std::vector<PointArgument>& arguments,
                        const std::vector<py::ssize_t>& shape);

// The pandas Series among the arguments that has the points' shape, whose
// labels name them; None where there is none.
py::object SeriesOfPoints(const std::vector<PointArgument>& arguments,
                          const std::vector<py::ssize_t>& shape);

// The values as the caller gave the points: a float for scalars; masked
// where any argument was masked; a pandas Series with the index, or an
// xarray DataArray with the coordinates, of the argument that came so.
py::object ShapedLike(const Doubles& values, const std::vector<PointArgument>& arguments);

}  // namespace quorvel
