/*
 * Turns what a Python caller passes as coordinates (numbers, numpy arrays, pandas or xarray
 * objects) into float64 arrays, and gives results back in a matching form. AlignSeries works on
 * the objects as given, ReadPointArgument turns each into a PointArgument, and Broadcast brings
 * those to one shape. The mask and labels kept beside the values let ShapedLike rebuild a masked
 * array, DataArray or Series at the end.
 */
#include "python/point_arguments.h"

#include <pybind11/stl.h>

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

py::module_ Numpy() { return py::module_::import("numpy"); }

std::string TypeName(const py::handle& object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

// Whether an object comes from the named package: "pandas", "xarray".
bool FromPackage(const py::handle& object, const char* package) {
  const std::string module = py::str(py::type::handle_of(object).attr("__module__"));
  // The added dot demands a whole package name: "pandas.core.series" belongs to pandas,
  // "pandas_extra" does not.
  return module == package || module.rfind(std::string(package) + ".", 0) == 0;
}

bool IsDataArray(const py::handle& object) {
  return FromPackage(object, "xarray") && TypeName(object) == "DataArray";
}

bool IsPandasSeries(const py::handle& object) {
  return FromPackage(object, "pandas") && TypeName(object) == "Series";
}

// A value as the user wrote it, cut short when long.
std::string Shown(const py::handle& value, std::size_t most = 40) {
  std::string text = py::repr(value);
  // The dots count towards the limit: at 40, 37 bytes of the text are kept.
  if (text.size() > most) text = text.substr(0, most - 3) + "...";
  return text;
}

// The refusing cases of the switch in ReadPointArgument have no break and rely on this not
// returning.
[[noreturn]] void Refuse(const std::string& name, const std::string& holds) {
  throw py::type_error(name + " holds " + holds + ", not numbers");
}

// What a value that is not a number is, for a refusal.
std::string Described(const py::handle& value) {
  if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value)) {
    return "text (" + Shown(value) + "); quorvel.degrees reads coordinates written as text";
  }
  if (py::isinstance<py::bool_>(value) || py::isinstance(value, Numpy().attr("bool_"))) {
    return "True or False";
  }
  return "a " + TypeName(value) + " (" + Shown(value) + ")";
}

// pandas' NA is told by its type's name, which avoids importing pandas for callers who do not use
// it.
bool IsMissing(const py::handle& value) { return value.is_none() || TypeName(value) == "NAType"; }

// An object array's values one by one: real numbers as they are, None and
// pandas' NA as NaN; anything else refused.
py::array FromObjects(const std::string& name, const py::array& objects) {
  const py::object real = py::module_::import("numbers").attr("Real");
  const py::object numpyBool = Numpy().attr("bool_");
  // The result takes the objects' shape but is filled through a flat pointer, which fits because
  // ravel also goes row by row.
  py::array_t<double> values(
      std::vector<py::ssize_t>(objects.shape(), objects.shape() + objects.ndim()));
  double* out = values.mutable_data();
  py::ssize_t k = 0;
  for (const py::handle item : objects.attr("ravel")()) {
    // Python's bool passes the test for Real, being a kind of int, so it needs a test of its own;
    // otherwise True would be read as 1.
    if (IsMissing(item)) {
      out[k++] = std::numeric_limits<double>::quiet_NaN();
    } else if (py::isinstance(item, real) && !py::isinstance<py::bool_>(item) &&
               !py::isinstance(item, numpyBool)) {
      const double value = PyFloat_AsDouble(item.ptr());
      // -1.0 is a valid value as well as PyFloat_AsDouble's sign of failure; only a pending Python
      // error tells the two apart.
      if (value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
      out[k++] = value;
    } else {
      Refuse(name, Described(item));
    }
  }
  return values;
}

// A pandas object's values: numbers (nullable ones too) with their missing
// values as NaN; anything else as objects, for the refusal to name.
py::object PandasValues(const py::handle& given) {
  // An object without a single dtype, such as a DataFrame, goes on as it is for numpy to convert.
  if (!py::hasattr(given, "dtype")) return py::reinterpret_borrow<py::object>(given);
  const std::string kind = py::str(given.attr("dtype").attr("kind"));
  // pandas' nullable dtypes give these kind letters too, so an Int64 Series of 1 and NA becomes
  // 1.0 and NaN.
  if (kind == "f" || kind == "i" || kind == "u") {
    return given.attr("to_numpy")(py::arg("dtype") = "float64",
                                  py::arg("na_value") = std::numeric_limits<double>::quiet_NaN());
  }
  return given.attr("to_numpy")(py::arg("dtype") = py::module_::import("builtins").attr("object"));
}

}  // namespace

PointArgument ReadPointArgument(const char* name, const py::handle& given) {
  PointArgument argument{name, py::array(), py::none(), py::none()};
  if (given.is_none()) throw py::type_error(std::string(name) + " is None, not numbers");
  const py::module_ np = Numpy();
  py::object source = py::reinterpret_borrow<py::object>(given);
  if (IsDataArray(given)) {
    // The whole object is kept, since its coordinates and dimension names are needed to label the
    // result.
    argument.labels = source;
    source = given.attr("values");
  } else if (FromPackage(given, "pandas")) {
    if (IsPandasSeries(given)) argument.labels = source;
    source = PandasValues(given);
  }
  if (py::isinstance(source, np.attr("ma").attr("MaskedArray"))) {
    // The mask has to be taken before getdata drops it. getmaskarray gives a full array of False
    // even where nothing is masked, so a masked array given leads to a masked result.
    argument.mask = np.attr("ma").attr("getmaskarray")(source);
    source = np.attr("ma").attr("getdata")(source);
  }
  // A single text is refused before asarray wraps it, so that the message quotes it as it was
  // given.
  if (py::isinstance<py::str>(source) || py::isinstance<py::bytes>(source)) {
    Refuse(name, Described(source));
  }
  py::array array;
  try {
    array = np.attr("asarray")(source);
  } catch (const py::error_already_set& failure) {
    // asarray raises ValueError for input such as nested lists of unequal length, which is
    // reported as a wrong type; other errors pass through unchanged.
    if (!failure.matches(PyExc_ValueError)) throw;
    throw py::type_error(std::string(name) + " is not an array of numbers: " + failure.what());
  }
  const char kind = array.dtype().kind();
  switch (kind) {
    case 'f':
    case 'i':
    case 'u':
      // An array that is float64 already is not copied, so the values may lie in the caller's own
      // memory; CopyWhereOverlapping exists for that case.
      argument.values = array.attr("astype")("float64", py::arg("copy") = false);
      break;
    case 'O':
      argument.values = FromObjects(name, array);
      break;
    case 'b':
      Refuse(name, "True or False values");
    case 'U':
    case 'S':
      // The first element serves as the example in the message; an empty array has none to quote.
      Refuse(name, Described(array.size() > 0 ? array.attr("flat")[py::int_(0)]
                                              : py::object(py::str(""))));
    case 'c':
      Refuse(name, "complex numbers");
    case 'M':
    case 'm':
      Refuse(name, "dates or times");
    default:
      Refuse(name, "values of type " + std::string(py::str(array.dtype())));
  }
  return argument;
}

void AlignSeries(std::vector<py::object>& given, const std::vector<const char*>& names) {
  std::vector<std::size_t> series;
  for (std::size_t k = 0; k < given.size(); ++k) {
    if (IsPandasSeries(given[k])) series.push_back(k);
  }
  // Stays true for no Series or just one, so nothing is aligned then. Series whose indexes are
  // equal already also keep their order and values untouched.
  bool alike = true;
  for (const std::size_t k : series) {
    alike =
        alike && given[k].attr("index").attr("equals")(given[series[0]].attr("index")).cast<bool>();
  }
  if (alike) return;
  // Each next Series joins those before it, which share one index by then:
  // each of them is aligned to it alike.
  for (std::size_t next = 1; next < series.size(); ++next) {
    const std::size_t k = series[next];
    const py::object joining = given[k];
    std::size_t j = series[0];  // the Series being aligned with it
    try {
      for (std::size_t before = 0; before < next; ++before) {
        j = series[before];
        // An outer join keeps the labels of both sides and fills the gaps with NaN: indexes [a, b]
        // and [b, c] both become [a, b, c].
        const py::tuple met = given[j].attr("align")(joining, py::arg("join") = "outer");
        given[j] = met[0];
        // The joining Series is replaced once only. Every earlier one is aligned with it as it was
        // before, and as they share one index, each round gives the same joined index.
        if (before == 0) given[k] = met[1];
      }
    } catch (const py::error_already_set& failure) {
      if (!failure.matches(PyExc_ValueError) && !failure.matches(PyExc_TypeError)) throw;
      throw py::value_error(std::string(names[j]) + " and " + names[k] +
                            " are pandas Series whose indexes pandas does not align (" +
                            std::string(py::str(failure.value())) + "): " + names[j] + "'s index " +
                            Shown(given[j].attr("index"), 200) + ", " + names[k] + "'s index " +
                            Shown(given[k].attr("index"), 200));
    }
  }
}

BroadcastPoints Broadcast(std::vector<PointArgument>& arguments) {
  const py::module_ np = Numpy();
  // DataArrays meet by their dimensions' names, as xarray's own arithmetic
  // has them meet.
  std::vector<PointArgument*> dataArrays;
  for (PointArgument& argument : arguments) {
    if (!argument.labels.is_none() && IsDataArray(argument.labels)) dataArrays.push_back(&argument);
  }
  // A lone DataArray has no other to match by name and is broadcast by position with the rest.
  if (dataArrays.size() > 1) {
    py::list given;
    for (const PointArgument* argument : dataArrays) given.append(argument->labels);
    // A DataArray over x (2 long) and one over y (3 long) both come back over (x, y), shape 2 by
    // 3, in the order they were passed.
    const py::tuple met = py::module_::import("xarray").attr("broadcast")(*given);
    for (std::size_t k = 0; k < dataArrays.size(); ++k) {
      // The labels are replaced along with the values, so that ShapedLike compares and copies the
      // broadcast shape and coordinates.
      dataArrays[k]->labels = met[k];
      dataArrays[k]->values = np.attr("asarray")(met[k].attr("values"), "float64");
      if (!dataArrays[k]->mask.is_none()) {
        dataArrays[k]->mask = np.attr("broadcast_to")(dataArrays[k]->mask, met[k].attr("shape"));
      }
    }
  }

  py::list values;
  for (const PointArgument& argument : arguments) values.append(argument.values);
  BroadcastPoints points;
  py::list views;
  try {
    // Shapes (3, 1) and (4,) meet as (3, 4). A stretched view repeats the same memory, so it is
    // not contiguous and must not be written through.
    views = np.attr("broadcast_arrays")(*values);
  } catch (const py::error_already_set& failure) {
    if (!failure.matches(PyExc_ValueError)) throw;
    std::string names, shapes;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
      names += (k == 0 ? "" : k + 1 == arguments.size() ? " and " : ", ") + arguments[k].name;
      shapes += (k == 0 ? "" : " and ") + std::string(py::str(arguments[k].values.attr("shape")));
    }
    throw py::value_error(names + " do not broadcast together: shapes " + shapes);
  }
  for (const py::handle view : views)
    points.views.push_back(py::reinterpret_borrow<py::array>(view));
  // All views share one shape, so the first tells it; there has to be at least one argument.
  const py::array& first = points.views.front();
  points.shape.assign(first.shape(), first.shape() + first.ndim());
  return points;
}

Doubles OutputArray(const py::object& out, const std::vector<py::ssize_t>& shape) {
  // Without out a new array is made, its values not yet set. An out that is given is checked and
  // returned itself, not converted, because a converted copy would take the results in place of
  // the caller's array.
  if (out.is_none()) return Doubles(shape);
  std::string shown = "(";
  for (std::size_t k = 0; k < shape.size(); ++k) {
    shown += (k == 0 ? "" : ", ") + std::to_string(shape[k]);
  }
  // One dimension is written as Python writes it, "(3,)".
  shown += shape.size() == 1 ? ",)" : ")";
  const auto refuse = [&]() {
    throw py::type_error("out must be a writeable, C-contiguous float64 numpy array of shape " +
                         shown + ", not " + Shown(out.attr("__class__")));
  };
  if (!py::isinstance<py::array>(out)) refuse();
  const auto array = py::reinterpret_borrow<py::array>(out);
  // The dtype is compared by identity with numpy's native float64, so one with swapped bytes is
  // refused.
  const bool suits = array.dtype().is(py::dtype::of<double>()) && array.writeable() &&
                     (array.flags() & py::array::c_style) != 0;
  if (!suits) refuse();
  if (std::vector<py::ssize_t>(array.shape(), array.shape() + array.ndim()) != shape) {
    throw py::value_error("out has the shape " + std::string(py::str(array.attr("shape"))) +
                          "; the points' shape is " + shown);
  }
  return py::reinterpret_borrow<Doubles>(out);
}

void CopyWhereOverlapping(BroadcastPoints& points, const py::array& out) {
  const py::module_ np = Numpy();
  for (py::array& view : points.views) {
    // Results written into memory that a view still reads would change coordinates not yet looked
    // up. The test compares only the bounds of the memory, so it may copy without need but does
    // not miss an overlap.
    if (np.attr("may_share_memory")(view, out).cast<bool>()) view = np.attr("array")(view);
  }
}

py::object CombinedMask(const std::vector<PointArgument>& arguments,
                        const std::vector<py::ssize_t>& shape) {
  const py::module_ np = Numpy();
  const py::tuple shaped = py::cast(shape);
  py::object mask = py::none();
  for (const PointArgument& argument : arguments) {
    if (argument.mask.is_none()) continue;
    const py::object spread = np.attr("broadcast_to")(argument.mask, shaped);
    // A point is masked as soon as one of its arguments is. A single mask stays a read-only view,
    // while joining two makes a new array.
    mask = mask.is_none() ? spread : np.attr("logical_or")(mask, spread);
  }
  return mask;
}

py::object SeriesOfPoints(const std::vector<PointArgument>& arguments,
                          const std::vector<py::ssize_t>& shape) {
  for (const PointArgument& argument : arguments) {
    if (argument.labels.is_none() || !IsPandasSeries(argument.labels)) continue;
    // A Series that was stretched to a larger shape has no label for each point, so only one of
    // the full shape will do; the first that fits is taken.
    if (py::tuple(argument.labels.attr("shape")).equal(py::tuple(py::cast(shape)))) {
      return argument.labels;
    }
  }
  return py::none();
}

py::object ShapedLike(const Doubles& values, const std::vector<PointArgument>& arguments) {
  const py::module_ np = Numpy();
  const py::object mask = CombinedMask(
      arguments, std::vector<py::ssize_t>(values.shape(), values.shape() + values.ndim()));
  if (values.ndim() == 0) {
    // A single point comes back as a plain Python float, or as numpy's masked constant when it is
    // masked.
    if (!mask.is_none() && mask.cast<bool>()) return np.attr("ma").attr("masked");
    return py::float_(*values.data());
  }
  // A mask takes precedence over labels: if one argument is masked and another is a Series, the
  // result is a masked array without an index.
  if (!mask.is_none()) return np.attr("ma").attr("masked_array")(values, py::arg("mask") = mask);
  for (const PointArgument& argument : arguments) {
    if (argument.labels.is_none()) continue;
    // The first argument whose labels have the result's shape decides its kind, so the order of
    // the arguments matters when a Series and a DataArray both fit.
    if (!argument.labels.attr("shape").equal(values.attr("shape"))) continue;
    if (IsDataArray(argument.labels)) {
      return py::module_::import("xarray").attr("DataArray")(
          values, py::arg("coords") = argument.labels.attr("coords"),
          py::arg("dims") = argument.labels.attr("dims"));
    }
    // ReadPointArgument keeps labels only for a DataArray or a Series, so a Series is what remains
    // here.
    return py::module_::import("pandas").attr("Series")(
        values, py::arg("index") = argument.labels.attr("index"));
  }
  return values;
}

}  // namespace quorvel
