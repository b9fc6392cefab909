// import quorvel: the grid lookups of the batch command on numpy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <string>

#include "grid/interpolation_method.h"
#include "grid/interpolation_methods.h"
#include "grid/many_points.h"
#include "grid/open_grid.h"
#include "grid_formats/grid_format_table.h"
#include "number_text/float_failure.h"
#include "python/grid_file.h"

namespace py = pybind11;

namespace quorvel {

namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The arrays broadcast against each other, as numpy broadcasts them, each
// as contiguous doubles.
std::vector<Doubles> Broadcast(const std::vector<py::object>& arrays) {
  const py::tuple shaped = py::module_::import("numpy").attr("broadcast_arrays")(*py::cast(arrays));
  std::vector<Doubles> doubles;
  for (const py::handle array : shaped) doubles.push_back(Doubles::ensure(array));
  return doubles;
}

// A result of the inputs' shape, or a float when they were all scalars.
py::object Shaped(Doubles values) {
  if (values.ndim() == 0) return py::float_(*values.data());
  return values;
}

InterpolationMethod MethodOf(const std::string& name) {
  const std::optional<InterpolationMethod> method = MethodNamed(name);
  if (!method) throw py::value_error("method " + name + ": " + MethodNames(" or "));
  return *method;
}

// The values at the points, NaN where there is none; the GIL is let go while
// every core looks them up.
Doubles Values(const GridFile& grid, InterpolationMethod method, const Doubles& lat,
               const Doubles& lon) {
  Doubles values(std::vector<py::ssize_t>(lat.shape(), lat.shape() + lat.ndim()));
  const double* latData = lat.data();
  const double* lonData = lon.data();
  double* out = values.mutable_data();
  const auto count = static_cast<std::int64_t>(lat.size());
  {
    py::gil_scoped_release released;
    ValuesAtPoints(grid.Grid(), method, latData, lonData, out, count);
  }
  return values;
}

py::object InterpolateArrays(const GridFile& grid, const py::object& lat, const py::object& lon,
                             const std::string& method) {
  const InterpolationMethod how = MethodOf(method);
  const std::vector<Doubles> points = Broadcast({lat, lon});
  return Shaped(Values(grid, how, points[0], points[1]));
}

// height + sign N: sign -1 for H = h - N, +1 for h = H + N.
py::object Converted(const GridFile& grid, const py::object& lat, const py::object& lon,
                     const py::object& height, double sign, const std::string& method) {
  const InterpolationMethod how = MethodOf(method);
  const std::vector<Doubles> points = Broadcast({lat, lon, height});
  Doubles values = Values(grid, how, points[0], points[1]);
  double* out = values.mutable_data();
  const double* heights = points[2].data();
  for (py::ssize_t k = 0; k < values.size(); ++k) out[k] = heights[k] + sign * out[k];
  return Shaped(std::move(values));
}

py::dict Info(const GridFile& grid) {
  const GridSummary& s = grid.Summary();
  py::dict info;
  info["file"] = grid.Path();
  info["format"] = s.format;
  info["south"] = s.nodes.south;
  info["north"] = s.nodes.north;
  info["west"] = s.nodes.west;
  info["east"] = s.nodes.east;
  info["lat_step"] = s.nodes.latStep;
  info["lon_step"] = s.nodes.lonStep;
  info["rows"] = s.rows;
  info["columns"] = s.columns;
  info["no_data"] = s.noData;
  info["minimum"] = static_cast<double>(s.minimum);
  info["maximum"] = static_cast<double>(s.maximum);
  return info;
}

// The Python exception for each way a grid file may fail to open.
PyObject* PythonError(GridOpenFailure kind) {
  switch (kind) {
    case GridOpenFailure::NotFound:
      return PyExc_FileNotFoundError;
    case GridOpenFailure::Access:
      return PyExc_PermissionError;
    case GridOpenFailure::TooLarge:
      return PyExc_MemoryError;
    case GridOpenFailure::InputOutput:
      return PyExc_OSError;
    case GridOpenFailure::UnknownFormat:
    case GridOpenFailure::Invalid:
      break;
  }
  return PyExc_ValueError;
}

}  // namespace

}  // namespace quorvel

PYBIND11_MODULE(quorvel, module) {
  using namespace quorvel;
  module.doc() =
      "Values of a regular latitude/longitude grid (a geoid model or any scalar field) at "
      "points,\nby the same lookups as the quorvel-batch command.";
  module.attr("__version__") = QUORVEL_VERSION;
  // The names the methods and formats go by, from their tables.
  py::list methods, formats;
  for (const InterpolationMethodRow& row : InterpolationMethodTable) methods.append(row.name);
  for (const GridFormatRow* row : GridFormatsListed()) formats.append(row->name);
  module.attr("methods") = py::tuple(methods);
  module.attr("formats") = py::tuple(formats);

  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const GridOpenError& error) {
      PyErr_SetString(PythonError(error.Kind()), error.Described().c_str());
    } catch (const FloatFailure& error) {
      PyErr_SetString(PyExc_FloatingPointError, error.what());
    }
  });

  py::class_<GridFile>(module, "Grid", R"(A grid loaded from its file.

Grid(path) opens any grid quorvel-batch opens: the text grid format, GTX,
ISG 2.0 or GeoTIFF, told by the file's content, or any other raster GDAL
opens in latitude and longitude. The values are read into
memory; a Grid may be shared between threads.

Raises FileNotFoundError for a file that does not exist, PermissionError for
one that may not be read (or a folder), MemoryError for a grid too large for
memory, OSError where reading failed, and ValueError for a file that is not a
grid of a known format or not a valid one; each with the batch command's words
naming the file and what was wrong.)")
      .def(py::init<const std::string&>(), py::arg("path"))
      .def_property_readonly("path", &GridFile::Path, "The grid file's path, as given.")
      .def_property_readonly("info", &Info,
                             R"(What quorvel-batch --info prints, as a dict: file, format,
south, north, west, east (the outer nodes, degrees), lat_step, lon_step,
rows, columns, no_data (nodes without a value), minimum, maximum.)")
      .def("interpolate", &InterpolateArrays, py::arg("lat"), py::arg("lon"),
           py::arg("method") = "bilinear",
           R"(The grid's values at the points.

lat, lon: degrees, numpy arrays of any shape that broadcast against each other,
or scalars. Returns float64 values of the broadcast shape (a float for
scalars): the 32-bit values quorvel-batch --in xyz writes for the same points,
NaN outside the grid and next to a node with no data. method: "bilinear"
between the 2 x 2 nodes around each point, or "bicubic" by Keys' cubic
convolution over the 4 x 4 (as quorvel-batch --method and GMT's -nc). Longitudes are brought
into a global grid's span by whole turns. The lookups run on every core,
without the GIL.)")
      .def(
          "to_orthometric",
          [](const GridFile& grid, const py::object& lat, const py::object& lon,
             const py::object& h,
             const std::string& method) { return Converted(grid, lat, lon, h, -1, method); },
          py::arg("lat"), py::arg("lon"), py::arg("h"), py::arg("method") = "bilinear",
          R"(Heights above the geoid from ellipsoidal heights: H = h - N.

N is the grid's value at (lat, lon), so the grid must be a geoid model giving
the geoid's height above the ellipsoid. h: ellipsoidal heights (metres),
broadcast with lat and lon. NaN where N has no value. Example: h = 300.0 where
N = 47.3 gives H = 252.7.)")
      .def(
          "to_ellipsoidal",
          [](const GridFile& grid, const py::object& lat, const py::object& lon,
             const py::object& H,
             const std::string& method) { return Converted(grid, lat, lon, H, 1, method); },
          py::arg("lat"), py::arg("lon"), py::arg("H"), py::arg("method") = "bilinear",
          R"(Ellipsoidal heights from heights above the geoid: h = H + N.

The inverse of to_orthometric: H = 252.7 where N = 47.3 gives h = 300.0.)")
      .def("__repr__", [](const GridFile& grid) {
        return "quorvel.Grid(" + py::repr(py::str(grid.Path())).cast<std::string>() + ")";
      });
}
