// import quorvel: the grid lookups of the batch command on numpy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "grid/interpolation_method.h"
#include "grid/interpolation_methods.h"
#include "grid/many_points.h"
#include "grid/open_grid.h"
#include "grid_formats/grid_format_table.h"
#include "number_text/float_failure.h"
#include "python/coordinate_range.h"
#include "python/grid_arrays.h"
#include "python/grid_file.h"
#include "python/point_arguments.h"
#include "python/point_text.h"

namespace py = pybind11;

namespace quorvel {

namespace {

// A path as Python gives one (str, bytes or os.PathLike), as the file
// system's bytes.
std::string FileSystemPath(const py::handle& path) {
  // os.fspath hands back a str or bytes and raises TypeError for anything else that is no path.
  // os.fsencode then gives the bytes, keeping names that are not valid text in the file system's
  // encoding, so PathText can turn them back into the same str.
  const py::module_ os = py::module_::import("os");
  const py::object given = os.attr("fspath")(path);
  const std::string bytes = py::bytes(os.attr("fsencode")(given));
  // A C file call ends a name at its first null byte, so "a.gtx\0b" would open "a.gtx". The name
  // is refused before it gets that far, as Python's own open does.
  if (bytes.find('\0') != std::string::npos) {
    throw py::value_error("path: embedded null byte in " + std::string(py::repr(given)));
  }
  return bytes;
}

// The file system's bytes as a Python str.
py::object PathText(const std::string& bytes) {
  return py::module_::import("os").attr("fsdecode")(py::bytes(bytes));
}

// Contiguous doubles of a broadcast view: a copy only where the view is not
// already one.
Doubles ContiguousDoubles(const py::array& view) {
  // A broadcast view may have strides of 0, one number standing for a whole row. The lookups walk
  // plain pointers from point to point, so such a view has to be spread out here. The caller must
  // keep the returned array alive for as long as it uses the data pointer.
  const py::object contiguous =
      py::module_::import("numpy").attr("ascontiguousarray")(view, "float64");
  Doubles doubles = Doubles::ensure(contiguous);
  if (!doubles) throw py::error_already_set();
  return doubles;
}

InterpolationMethod MethodOf(const std::string& name) {
  // An unknown name is a ValueError that lists the names there are. Both callers ask this before
  // they read an array, so a misspelt method fails before any work on the points.
  const std::optional<InterpolationMethod> method = MethodNamed(name);
  if (!method) throw py::value_error("method " + name + ": " + MethodNames(" or "));
  return *method;
}

// The values at the points into values, NaN where there is none and where
// a coordinate is out of range (or ValueError, as errors says); the GIL is
// let go while every core looks them up.
void LookUp(const GridFile& grid, InterpolationMethod method, RangeErrors errors,
            const BroadcastPoints& points, const std::vector<PointArgument>& arguments,
            Doubles& values) {
  // The views stand in the order of the arguments, and both callers put lat first and lon second.
  // A third view, the heights, is not touched here.
  const Doubles lon = ContiguousDoubles(points.views[1]);
  const Doubles lat = ContiguousDoubles(points.views[0]);
  // With errors="raise" the coordinates are checked before the first lookup, so a refused call has
  // written no looked-up value into the caller's out array.
  if (errors == RangeErrors::Raise) {
    RefuseOutOfRange(lat, lon, CombinedMask(arguments, points.shape),
                     SeriesOfPoints(arguments, points.shape));
  }
  // The pointers are taken while the GIL is still held. Without it no Python object may be
  // touched, so the lookups get bare pointers, a count and a callback, while lat, lon and values
  // keep the memory alive from this frame.
  const double* latData = lat.data();
  const double* lonData = lon.data();
  double* out = values.mutable_data();
  const auto count = static_cast<std::int64_t>(values.size());
  // Between bands the calling thread takes the GIL back for a moment to let
  // Python run its signal handlers: Ctrl-C raises KeyboardInterrupt within a
  // band's time, not at the end of the call.
  const auto interrupted = [] {
    // This runs in the middle of the released stretch, so it needs the GIL for its own scope and
    // lets it go again on return. When a handler raises, PyErr_CheckSignals returns nonzero and
    // leaves the exception set in this thread, where the catch below finds it. Python runs signal
    // handlers in the main thread alone, so a call from another thread is not stopped this way.
    const py::gil_scoped_acquire held;
    return PyErr_CheckSignals() != 0;
  };
  std::int64_t beyond = 0;
  try {
    // The release lives inside the try block. Its destructor has taken the GIL back by the time a
    // catch clause runs, and error_already_set needs it there to fetch the pending exception.
    const py::gil_scoped_release released;
    ValuesAtPoints(grid.Grid(), method, latData, lonData, out, count, interrupted, &beyond);
  } catch (const LookupInterrupted&) {
    throw py::error_already_set();  // the handler's exception, KeyboardInterrupt
  }
  // The mask and the Series are worked out again only when there is something to report. The
  // values are already written at this point, so a warning turned into an error leaves out filled.
  if (beyond > 0) {
    WarnOutOfRange(lat, lon, CombinedMask(arguments, points.shape),
                   SeriesOfPoints(arguments, points.shape));
  }
}

// Runs in a fixed order: check the names, align and read the arguments, broadcast them to one
// shape, get the array to write into, look up, then give the result the form of the arguments. The
// caller has already made sure that the grid can be used.
py::object InterpolateArrays(const GridFile& grid, const py::object& lat, const py::object& lon,
                             const std::string& method, const py::object& out,
                             const std::string& errors) {
  const InterpolationMethod how = MethodOf(method);
  const RangeErrors rule = RangeErrorsNamed(errors);
  std::vector<py::object> given{lat, lon};
  // AlignSeries works on the list and may replace its members, so from here on the arguments are
  // read from given, not from lat and lon.
  AlignSeries(given, {"lat", "lon"});
  std::vector<PointArgument> arguments{ReadPointArgument("lat", given[0]),
                                       ReadPointArgument("lon", given[1])};
  BroadcastPoints points = Broadcast(arguments);
  Doubles values = OutputArray(out, points.shape);
  // The lookups read coordinates while they write values. If out shared memory with lat or lon, a
  // value already written could be read as the coordinate of a later point. An array made here for
  // the result has no such tie to the inputs.
  if (!out.is_none()) CopyWhereOverlapping(points, values);
  LookUp(grid, how, rule, points, arguments, values);
  return ShapedLike(values, arguments);
}

// height + sign N: sign -1 for H = h - N, +1 for h = H + N. The heights are
// read where they lie: a single height is not spread out to every point.
py::object Converted(const GridFile& grid, const py::object& lat, const py::object& lon,
                     const py::object& height, const char* heightName, double sign,
                     const std::string& method, const py::object& out, const std::string& errors) {
  const InterpolationMethod how = MethodOf(method);
  const RangeErrors rule = RangeErrorsNamed(errors);
  // The height goes last, so that lat and lon keep the places 0 and 1 that LookUp reads and the
  // height is views[2] below.
  std::vector<py::object> given{lat, lon, height};
  AlignSeries(given, {"lat", "lon", heightName});
  std::vector<PointArgument> arguments{ReadPointArgument("lat", given[0]),
                                       ReadPointArgument("lon", given[1]),
                                       ReadPointArgument(heightName, given[2])};
  BroadcastPoints points = Broadcast(arguments);
  Doubles values = OutputArray(out, points.shape);
  // The overlap matters most for the heights, which are read after the lookups have filled values.
  // With out=h, h = 300 and N = 47.3, values would hold 47.3, then -47.3, and the sum would take
  // -47.3 for the height and give -94.6 instead of 252.7.
  if (!out.is_none()) CopyWhereOverlapping(points, values);
  // Leaves N in values. All three arguments go along, so the mask used in reporting coordinates
  // out of range is combined from the height's too.
  LookUp(grid, how, rule, points, arguments, values);
  // h + (-N) is h - N to the bit.
  const py::module_ np = py::module_::import("numpy");
  // Both steps write into values, so no second array of the points' size is needed. For sign -1, N
  // = 47.3 becomes -47.3 and the height 300 added to it gives 252.7; for sign 1, 252.7 and 47.3
  // give 300. A NaN from the lookup or in the heights stays NaN through both.
  np.attr("multiply")(values, sign, py::arg("out") = values);
  np.attr("add")(points.views[2], values, py::arg("out") = values);
  return ShapedLike(values, arguments);
}

py::dict Info(const GridFile& grid) {
  const GridSummary& s = grid.Summary();
  py::dict info;
  info["file"] = PathText(grid.Path());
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
  // The widening from float is exact, so the float nearest to 43.1 shows in Python as about
  // 43.0999985. The values array holds the same float.
  info["minimum"] = static_cast<double>(s.minimum);
  info["maximum"] = static_cast<double>(s.maximum);
  return info;
}

// A point file's layout by its name: .csv and .tsv are CSV, .xyz xyz.
std::string LayoutByName(const std::string& path) {
  // rfind gives npos for a name without a dot, and substr would throw on that. The min turns it
  // into the end of the path and so into an empty extension. "points.CSV" gives ".CSV", while
  // "dir.v2/points" gives ".v2/points", which matches no layout and is refused.
  std::string extension = path.substr(std::min(path.rfind('.'), path.size()));
  // tolower is undefined for negative values, which the bytes of a non-ASCII name are where char
  // is signed, hence the cast to unsigned char first.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".csv" || extension == ".tsv") return "csv";
  if (extension == ".xyz") return "xyz";
  throw py::value_error(std::string(py::str(PathText(path))) +
                        ": its name tells no layout; give layout=\"csv\" or layout=\"xyz\"");
}

py::object ReadPoints(const py::object& path, const std::optional<std::string>& layout,
                      const std::string& lat, const std::string& lon, const std::string& height) {
  const std::string file = FileSystemPath(path);
  // A layout given by the caller wins, and the name is then not looked at. The table comes back as
  // a pair: the column names, and the columns in the same order.
  const py::tuple table =
      ReadPointColumns(file, layout ? *layout : LayoutByName(file), lat, lon, height);
  const py::list names = table[0], columns = table[1];
  py::dict data;
  // The frame is built under the numbers 0, 1, 2 and gets its names afterwards. A dict keyed by
  // name would keep just one of two columns that share a header, and the names would then no
  // longer match the columns in number.
  for (std::size_t k = 0; k < columns.size(); ++k) data[py::int_(k)] = columns[k];
  py::object frame = py::module_::import("pandas").attr("DataFrame")(data);
  frame.attr("columns") = names;
  return frame;
}

// Whether a Grid's C++ side was made: Grid.__new__(Grid) makes the Python
// object alone.
bool Constructed(const py::handle& self) {
  // Reads pybind11's own record of the object, so self must be an instance of a class that
  // pybind11 made. The holder is set once a factory has returned its GridFile, and a subclass
  // whose __init__ skips the base's leaves it unset as well.
  auto* instance = reinterpret_cast<py::detail::instance*>(self.ptr());
  return instance->get_value_and_holder().holder_constructed();
}

// A Grid's file, refused (ValueError) for a Grid never opened.
const GridFile& ConstructedFile(const py::object& self) {
  // This has to come before the cast, since without a constructed holder there is no GridFile to
  // refer to. The bindings below take self as a plain object for this reason: a GridFile parameter
  // would be converted before the check could run. The reference is valid only while self lives.
  if (!Constructed(self)) {
    throw py::value_error("this Grid was never opened: make one with quorvel.Grid(path)");
  }
  return self.cast<const GridFile&>();
}

// A Grid's file to look up in: also refused, with why, for a Grid unpickled
// where its file is gone or another.
const GridFile& OpenedFile(const py::object& self) {
  const GridFile& file = ConstructedFile(self);
  // Anything that reads nodes or the summary goes through here. The path, pickling and repr use
  // ConstructedFile instead, so an unavailable Grid can still say what it is.
  file.ThrowIfUnavailable();
  return file;
}

// What a Grid pickles as: the path it was given, and the identity of the
// file it was loaded from (its absolute path, resolved when it was opened,
// its size and its nodes' checksum).
py::tuple PickledGrid(const py::object& self) {
  const GridFile& file = ConstructedFile(self);
  // Declared outside the block so that it outlives the release: the checksum runs without the GIL,
  // and the tuple below is built with it held again.
  GridFileIdentity identity;
  {
    const py::gil_scoped_release released;  // the checksum of a large grid takes a moment
    identity = file.Identity();
  }
  // UnpickledGrid reads these five by position: 0 the path as given, 1 the absolute path, 2 the
  // size, 3 the checksum, 4 the band. A change of order or number has to be made in both.
  return py::make_tuple(PathText(file.Path()), PathText(identity.absolutePath), identity.size,
                        identity.checksum, identity.band);
}

std::unique_ptr<GridFile> UnpickledGrid(const py::tuple& state) {
  // The count is checked before any item is read, so a state of another length gets this message
  // and not an index error.
  if (state.size() != 5) {
    throw py::value_error(
        "not a Grid pickled by this quorvel: open the grid again with "
        "quorvel.Grid(path)");
  }
  // FileSystemPath undoes PathText, which brings back the file name's exact bytes. An item of the
  // wrong type fails in its cast, before a file is opened.
  GridFileIdentity identity{FileSystemPath(state[1]), state[2].cast<std::int64_t>(),
                            state[3].cast<std::uint64_t>(), state[4].cast<std::int32_t>()};
  std::string shown = FileSystemPath(state[0]);
  // All that touches the Python tuple is done above this line, because what follows runs without
  // the GIL.
  const py::gil_scoped_release released;
  return GridFile::Reopened(std::move(shown), std::move(identity));
}

// The grid opened with the GIL let go: a large grid takes seconds, in which
// other threads (a Dask worker's heartbeat) go on.
std::unique_ptr<GridFile> OpenedGrid(const std::string& path, std::int32_t band) {
  // Band 0 is the default and means that no band was chosen. A negative one is refused before the
  // file is touched, and while the GIL is held, which raising a Python error needs.
  if (band < 0) throw py::value_error("band " + std::to_string(band) + ": a band from 1, or 0");
  py::gil_scoped_release released;
  return std::make_unique<GridFile>(path, band);
}

// An exception (or warning) class of the module's own, named module.Name.
py::object NewExceptionClass(const char* name, const char* doc, PyObject* base) {
  // The name must have the form module.Class: Python takes the part before the last dot as
  // __module__, which pickling needs to find the class again. The call returns a new reference, so
  // it is stolen; borrowing it would leak one.
  PyObject* made = PyErr_NewExceptionWithDoc(name, doc, base, nullptr);
  if (made == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(made);
}

// The Python exception for each way a grid file may fail to open.
PyObject* PythonError(GridOpenFailure kind) {
  // The references are borrowed from the interpreter and must not be released. FileNotFoundError
  // and PermissionError are kinds of OSError, so an except OSError catches those two as well as a
  // failed read, but not MemoryError or ValueError.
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
  for (const InterpolationMethodRow& row : InterpolationMethods()) methods.append(row.name);
  for (const GridFormatRow* row : GridFormatsListed()) formats.append(row->name);
  module.attr("methods") = py::tuple(methods);
  module.attr("formats") = py::tuple(formats);
  // What a Grid unpickled where its file is another raises on use. A class
  // of the module's own, so that it pickles by name: a pool's worker hands
  // it back to its caller as itself.
  module.attr("GridChangedError") = NewExceptionClass(
      "quorvel.GridChangedError",
      "The file a Grid was unpickled from is not the one it was opened from (another size or "
      "other nodes).",
      PyExc_ValueError);
  // A RuntimeWarning of its own, so that a caller may make an error of it
  // alone: warnings.simplefilter("error", quorvel.OutOfRangeWarning).
  module.attr("OutOfRangeWarning") = NewExceptionClass(
      "quorvel.OutOfRangeWarning",
      "Points with a latitude outside -90 to 90 degrees or a longitude outside -360 to 360 "
      "gave NaN.",
      PyExc_RuntimeWarning);

  // pybind11 calls this with an exception that has left a bound function. A type without a catch
  // clause here leaves the lambda again and goes on to the translators registered before it, so
  // py::value_error and the standard exceptions keep their usual mapping.
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const GridOpenError& error) {
      // A file of several bands is told how to choose one as the commands
      // take it; here it is a keyword.
      std::string described = error.Described();
      if (const std::size_t at = described.find("--band N"); at != std::string::npos) {
        // The 8 is the length of "--band N" and must change with the searched text. "choose one
        // with --band N" becomes "choose one with band=N"; a message without it passes unchanged.
        described.replace(at, 8, "band=N");
      }
      PyErr_SetString(PythonError(error.Kind()), described.c_str());
    } catch (const FloatFailure& error) {
      PyErr_SetString(PyExc_FloatingPointError, error.what());
    } catch (const GridUnavailable& error) {
      // A kind is there when the file could not be opened again, and the Python class is then the
      // one a first opening would raise. Without one the error becomes GridChangedError, which is
      // a ValueError too.
      const std::optional<GridOpenFailure> kind = error.OpenFailure();
      // The class is looked up when it is needed, so no static Python object has to outlive the
      // interpreter. The local keeps a reference while its pointer is in use.
      const py::object changed = py::module_::import("quorvel").attr("GridChangedError");
      PyErr_SetString(kind ? PythonError(*kind) : changed.ptr(), error.what());
    }
  });

  module.def("degrees", &Degrees, py::arg("texts"), py::arg("axis"),
             R"(Coordinates written as text, in degrees.

texts: one text, or a list, numpy array or pandas Series of them, each
decimal ("-46.5", "46.5S") or degrees, minutes and seconds ("46°30'20.5\"N",
"46 30 20.5 N", "46:30:20.5N", "46d30m20.5s"), read by quorvel-batch's rules
for CSV files. axis: "lat" or "lon", which hemisphere letters fit. Returns a
float, or float64 values of the input's shape (a Series with its index); NaN
for an empty text, None or NA. Raises ValueError naming a text the rules
refuse and why.)");
  module.def("find_columns", &FindPointColumns, py::arg("names"), py::kw_only(),
             py::arg("lat") = "", py::arg("lon") = "", py::arg("height") = "",
             R"(The latitude, longitude and height columns among a CSV header's names.

Found as quorvel-batch finds them (Latitude, lat, phi; Longitude, lon, long,
lambda; Ellipsoidal height, h, height, ...; case, spaces and a unit in
brackets ignored), or chosen by lat=, lon=, height= (a name, or a number from
1). Returns (lat, lon, height), height None where there is none. Raises
ValueError naming what is missing or ambiguous.)");
  // None for layout reaches ReadPoints as an empty optional, which sends it to LayoutByName.
  module.def("read_points", &ReadPoints, py::arg("path"), py::kw_only(),
             py::arg("layout") = py::none(), py::arg("lat") = "", py::arg("lon") = "",
             py::arg("height") = "",
             R"(A CSV or xyz point file as a pandas DataFrame, read as quorvel-batch reads it.

layout: "csv" or "xyz"; by default told by the name (.csv and .tsv, .xyz).
A CSV file has a header row; its separator (comma, semicolon or tab) is
told from the header. Its latitude, longitude and height columns are found
by their names (Latitude, lat, phi; Longitude, lon, long, lambda; Ellipsoidal
height, h, height, ...), or chosen by lat=, lon=, height= (a name, or a
number from 1), and read as float64 degrees (decimal or D M S) and metres;
every other column is kept as text. An xyz file gives the columns lon, lat
and h (when its rows have heights), and t as text (cct's fourth column).
Empty coordinates and heights are NaN. A Ctrl-Z ends the file only where
nothing but line ends follow it, as quorvel-batch takes it.
The header must end within the file's first megabyte, as quorvel-batch
looks for it, a field within 1 MB and a row within 8 MB, so that a file
without end is refused; Ctrl-C stops the reading (KeyboardInterrupt). Raises
FileNotFoundError or OSError for a file that cannot be read, and ValueError
naming the file, the line and what was wrong.)");

  // The class keeps its GridFile in a unique_ptr, pybind11's default holder, which is what both
  // factories, OpenedGrid and UnpickledGrid, return.
  py::class_<GridFile>(module, "Grid", R"(A grid loaded from its file.

Grid(path) opens any grid quorvel-batch opens: the text grid format, GTX,
ISG 2.0, GeoTIFF, PGM or NGS .bin, told by the file's content, or any other
raster GDAL opens in latitude and longitude. path: str, bytes or os.PathLike.
The values are read into memory, with the GIL released; a Grid may be shared
between threads. It pickles as its file: the absolute path resolved when it
was opened, the file's size and a checksum of its nodes; it is opened again
from that path where it is unpickled, as Dask or a multiprocessing pool ships
it to its workers. Where that file is gone or another, the unpickled Grid
raises on every use (FileNotFoundError, or GridChangedError naming the
file), so that a pool hands the failure back with the task.

Raises FileNotFoundError for a file that does not exist, PermissionError for
one that may not be read (or a folder), MemoryError for a grid too large for
memory, OSError where reading failed, and ValueError for a file that is not a
grid of a known format or not a valid one; each with the batch command's words
naming the file and what was wrong.)")
      .def(py::init([](const py::object& path, std::int32_t band) {
             // The path is turned into bytes first, while the GIL is held; OpenedGrid then lets it
             // go for the reading.
             return OpenedGrid(FileSystemPath(path), band);
           }),
           py::arg("path"), py::kw_only(), py::arg("band") = 0)
      .def_property_readonly(
          "path", [](const py::object& self) { return PathText(ConstructedFile(self).Path()); },
          "The grid file's path, as given.")
      .def_property_readonly(
          "info", [](const py::object& self) { return Info(OpenedFile(self)); },
          R"(What quorvel-batch --info prints, as a dict: file, format,
south, north, west, east (the outer nodes, degrees), lat_step, lon_step,
rows, columns, no_data (nodes without a value), minimum, maximum.)")
      .def_property_readonly(
          "values", [](const py::object& self) { return NodeValues(OpenedFile(self), self); },
          R"(The nodes' values, a read-only float32 array of (rows, columns),
rows from the south, columns from the west, NaN for no data. The grid's own
memory where it holds floats; a GTX or PGM file's values are a copy.)")
      .def_property_readonly(
          "latitudes", [](const py::object& self) { return NodeLatitudes(OpenedFile(self)); },
          "The rows' latitudes from the south, degrees (read-only).")
      .def_property_readonly(
          "longitudes", [](const py::object& self) { return NodeLongitudes(OpenedFile(self)); },
          "The columns' longitudes from the west, degrees (read-only).")
      .def(
          "to_xarray",
          [](const py::object& self) {
            const GridFile& grid = OpenedFile(self);
            py::dict coords;
            coords["lat"] = NodeLatitudes(grid);
            coords["lon"] = NodeLongitudes(grid);
            py::dict attrs;
            attrs["file"] = PathText(grid.Path());
            attrs["format"] = grid.Summary().format;
            // self goes along with the grid because the array may lie in the grid's own memory,
            // which has to live as long as the array does.
            return py::module_::import("xarray").attr("DataArray")(
                NodeValues(grid, self), py::arg("coords") = coords,
                py::arg("dims") = py::make_tuple("lat", "lon"), py::arg("name") = "value",
                py::arg("attrs") = attrs);
          },
          "The grid as an xarray DataArray of dims (lat, lon), on the values without a copy.")
      .def(
          "interpolate",
          [](const py::object& self, const py::object& lat, const py::object& lon,
             const std::string& method, const py::object& out, const std::string& errors) {
            // OpenedFile comes first, so a Grid that cannot be used is refused before the points
            // are read. The caller's reference to self keeps the file alive while the lookups run
            // without the GIL.
            return InterpolateArrays(OpenedFile(self), lat, lon, method, out, errors);
          },
          py::arg("lat"), py::arg("lon"), py::arg("method") = "bilinear",
          py::arg("out") = py::none(), py::kw_only(), py::arg("errors") = "nan",
          R"(The grid's values at the points.

lat, lon: degrees, numpy arrays of any shape that broadcast against each other,
scalars, lists, pandas Series or xarray DataArrays. Returns float64 values of
the broadcast shape (a float for scalars; a Series with the index, or a
DataArray with the coordinates, of an argument given so; masked where a
masked array's points are): the 32-bit values quorvel-batch --in xyz writes
for the same points, NaN outside the grid, next to a node with no data, and
where a coordinate is NaN or missing. method: "bilinear" between the 2 x 2
nodes around each point, or "bicubic" by Keys' cubic convolution over the
4 x 4 (as quorvel-batch --method and GMT's -nc). out: a C-contiguous float64
array of the points' shape to write the values into (one that overlaps an
input gives the values it would apart from it). Longitudes are brought into a
global grid's span by whole turns. errors: what a coordinate out of range
(a latitude outside -90 to 90 degrees, a longitude outside -360 to 360, as
quorvel-batch refuses them) gives: "nan" NaN there, with an OutOfRangeWarning
(a RuntimeWarning) that counts them and names the first; "raise" ValueError
naming the first. The lookups run on every core, without the GIL. Raises
TypeError for an argument that holds no numbers (text, such as D M S: see
quorvel.degrees).)")
      .def(
          "to_orthometric",
          [](const py::object& self, const py::object& lat, const py::object& lon,
             const py::object& h, const std::string& method, const py::object& out,
             const std::string& errors) {
            return Converted(OpenedFile(self), lat, lon, h, "h", -1, method, out, errors);
          },
          py::arg("lat"), py::arg("lon"), py::arg("h"), py::arg("method") = "bilinear",
          py::arg("out") = py::none(), py::kw_only(), py::arg("errors") = "nan",
          R"(Heights above the geoid from ellipsoidal heights: H = h - N.

N is the grid's value at (lat, lon), so the grid must be a geoid model giving
the geoid's height above the ellipsoid. h: ellipsoidal heights (metres),
broadcast with lat and lon. NaN where N has no value or h is NaN. method,
out and errors as for interpolate. Example: h = 300.0 where N = 47.3 gives
H = 252.7.)")
      .def(
          "to_ellipsoidal",
          [](const py::object& self, const py::object& lat, const py::object& lon,
             const py::object& H, const std::string& method, const py::object& out,
             const std::string& errors) {
            return Converted(OpenedFile(self), lat, lon, H, "H", 1, method, out, errors);
          },
          py::arg("lat"), py::arg("lon"), py::arg("H"), py::arg("method") = "bilinear",
          py::arg("out") = py::none(), py::kw_only(), py::arg("errors") = "nan",
          R"(Ellipsoidal heights from heights above the geoid: h = H + N.

The inverse of to_orthometric: H = 252.7 where N = 47.3 gives h = 300.0.)")
      .def(py::pickle(&PickledGrid, &UnpickledGrid))
      .def("__repr__", [](const py::object& self) {
        // repr does not raise for a Grid that was never opened or is unavailable, so a debugger or
        // a log can show one. The return type is deduced from the returns, which must agree, hence
        // the std::string around the literal.
        if (!Constructed(self)) return std::string("<quorvel.Grid never opened>");
        const GridFile& file = ConstructedFile(self);
        const std::string shown = py::repr(PathText(file.Path()));
        if (file.Unavailable())
          return "<quorvel.Grid " + shown + " unavailable: " + file.Why() + ">";
        const std::int32_t band = file.Band();
        // An opened Grid shows as the call that makes it, with the path quoted and escaped by
        // Python's repr: quorvel.Grid('a.tif', band=2). Band 0, the default, is left out.
        return "quorvel.Grid(" + shown + (band != 0 ? ", band=" + std::to_string(band) : "") + ")";
      });
}
