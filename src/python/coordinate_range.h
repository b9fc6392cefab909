#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "python/point_arguments.h"

namespace quorvel {

namespace py = pybind11;

// What a lookup does with a point whose latitude lies outside -90 to 90
// degrees or whose longitude lies outside -360 to 360, the coordinates
// quorvel-batch refuses as mistyped: errors="nan" gives NaN there (a global
// grid would otherwise wrap such a longitude round to a value) and warns
// with OutOfRangeWarning, a RuntimeWarning a caller may make an error of;
// errors="raise" raises ValueError naming the first such point. A NaN
// coordinate is a missing one, not out of range, and a masked point is left
// as it is.
enum class RangeErrors { Nan, Raise };

// errors= by its name, "nan" or "raise"; ValueError for another.
RangeErrors RangeErrorsNamed(const std::string& errors);

// lat and lon are the broadcast points; mask the points' combined mask (a
// bool array of their shape) or None; labels a pandas Series of their shape
// whose labels name a point, or None. A masked point is never out of range.

// Under errors="raise", before the lookup: ValueError naming the first
// point out of range, if there is one.
void RefuseOutOfRange(const Doubles& lat, const Doubles& lon, const py::object& mask,
                      const py::object& labels);

// Under errors="nan", after a lookup that gave NaN at points out of range
// (ValuesAtPoints counts them in the pass that looks the points up): the
// OutOfRangeWarning that counts them and names the first.
void WarnOutOfRange(const Doubles& lat, const Doubles& lon, const py::object& mask,
                    const py::object& labels);

}  // namespace quorvel
