/*
 * Scans points for coordinates out of range and tells Python of them, by a ValueError or by a
 * warning. Both ways run the same scan, which counts such points and records the first, and both
 * build their words from that record. The scan walks latitudes, longitudes and mask by one flat
 * index, so the three must hold equally many elements in the same order.
 */
#include "python/coordinate_range.h"

#include <cmath>
#include <cstdint>

#include "number_text/coordinate_limits.h"

namespace quorvel {

namespace {

struct OutOfRange {
  std::int64_t count = 0;
  // The flat index of the first point found, -1 while there is none.
  std::int64_t first = -1;
  bool latitude = true;  // which coordinate of the first point is out of range
  double value = 0;
};

OutOfRange Found(const double* lat, const double* lon, const bool* masked, std::int64_t count) {
  OutOfRange found;
  for (std::int64_t k = 0; k < count; ++k) {
    const bool badLat = LatitudeBeyond(lat[k]);
    const bool badLon = LongitudeBeyond(lon[k]);
    if ((!badLat && !badLon) || (masked != nullptr && masked[k])) continue;
    // The count is tested before it grows, so only the first hit fills the record. Where both
    // coordinates are out of range, the latitude is the one named.
    if (found.count++ == 0) {
      found.first = k;
      found.latitude = badLat;
      found.value = badLat ? lat[k] : lon[k];
    }
  }
  return found;
}

// The first point out of range as its caller finds it: its place in the
// points' shape (and its label in a Series), the coordinate and its value.
std::string FirstPoint(const OutOfRange& found, const Doubles& lat, const py::object& labels) {
  std::string place;
  if (lat.ndim() > 0) {
    // The flat index becomes one index per axis: 5 in the shape (2, 3) gives "point [1, 2]". A
    // single point without dimensions has no place to tell.
    const py::tuple index = py::module_::import("numpy").attr("unravel_index")(
        found.first, py::tuple(lat.attr("shape")));
    place = "point [";
    for (std::size_t k = 0; k < index.size(); ++k) {
      place += (k == 0 ? "" : ", ") + std::string(py::str(index[k]));
    }
    place += "]";
    // In one dimension the flat index is also the position in the Series' index, which gives the
    // label.
    if (!labels.is_none() && lat.ndim() == 1) {
      place += " (" + std::string(py::repr(labels.attr("index")[py::int_(found.first)])) + ")";
    }
    place += ": ";
  }
  return place + (found.latitude ? "lat " : "lon ") +
         std::string(py::repr(py::float_(found.value)));
}

const char* Limits(const OutOfRange& found) {
  return found.latitude ? LatitudeBeyondWords : LongitudeBeyondWords;
}

}  // namespace

RangeErrors RangeErrorsNamed(const std::string& errors) {
  if (errors == "nan") return RangeErrors::Nan;
  if (errors == "raise") return RangeErrors::Raise;
  throw py::value_error("errors " + errors + ": \"nan\" or \"raise\"");
}

namespace {

OutOfRange FoundIn(const Doubles& lat, const Doubles& lon, const py::object& mask) {
  py::array_t<bool, py::array::c_style> masked;
  // The converted mask is held here until the scan ends, because Found gets only a pointer into
  // it.
  if (!mask.is_none()) masked = py::array_t<bool, py::array::c_style>::ensure(mask);
  return Found(lat.data(), lon.data(), mask.is_none() ? nullptr : masked.data(),
               static_cast<std::int64_t>(lat.size()));
}

}  // namespace

void RefuseOutOfRange(const Doubles& lat, const Doubles& lon, const py::object& mask,
                      const py::object& labels) {
  const OutOfRange found = FoundIn(lat, lon, mask);
  if (found.count == 0) return;
  throw py::value_error(FirstPoint(found, lat, labels) + " is out of range: " + Limits(found) +
                        " (errors=\"nan\" gives NaN there)");
}

void WarnOutOfRange(const Doubles& lat, const Doubles& lon, const py::object& mask,
                    const py::object& labels) {
  const OutOfRange found = FoundIn(lat, lon, mask);
  if (found.count == 0) return;  // only masked points lay beyond
  const auto count = static_cast<std::int64_t>(lat.size());
  const std::string warning =
      std::to_string(found.count) + " of " + std::to_string(count) +
      (count == 1 ? " point has" : " points have") +
      " a coordinate out of range (a latitude outside -90 to 90 degrees or a longitude outside "
      "-360 to 360) and give NaN; the first, " +
      FirstPoint(found, lat, labels) + "; errors=\"raise\" refuses them";
  const py::object category = py::module_::import("quorvel").attr("OutOfRangeWarning");
  // A non-zero result means that the caller's warning filters turned the warning into an
  // exception, which is already set in Python and has to be passed on.
  if (PyErr_WarnEx(category.ptr(), warning.c_str(), 1) != 0) throw py::error_already_set();
}

}  // namespace quorvel
