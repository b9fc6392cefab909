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

// The latitudes to look up, held to the rule: lat itself where every point
// is in range; otherwise (under "nan", once warned) a copy with NaN at the
// points out of range. lat and lon are the broadcast points; mask the
// points' combined mask (a bool array of their shape) or None; labels a
// pandas Series of their shape whose labels name a point, or None.
Doubles HeldToRange(RangeErrors errors, const Doubles& lat, const Doubles& lon,
                    const py::object& mask, const py::object& labels);

}  // namespace quorvel
