#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace quorvel {

namespace py = pybind11;

// Coordinates written as text, read by the point files' rules (decimal or
// D M S, a hemisphere letter before or after): a float for one text, float64
// values of the input's shape for many (a pandas Series with its index). A
// number is taken as degrees already; an empty text, None, NaN or pandas'
// NA gives NaN; a text the rules refuse raises ValueError naming it and why.
// axis: "lat" or "lon".
py::object Degrees(const py::handle& texts, const std::string& axis);

// A CSV or xyz point file read whole by the batch command's rules, as the
// columns of a table: a CSV's columns by its header's names, all as text but
// the latitude, longitude and (where one is found) height, which are float64
// degrees and metres; an xyz file's lon, lat and h. Empty coordinates and
// heights are NaN. lat, lon, height choose CSV columns by name or number
// from 1, as --lat, --lon and --height do. Raises OSError for a file that
// cannot be read and ValueError naming the file, the line and what was
// wrong. Returns (names, columns), in the file's order.
py::tuple ReadPointColumns(const std::string& path, const std::string& layout,
                           const std::string& lat, const std::string& lon,
                           const std::string& height);

// The latitude, longitude and height columns among a CSV header's names, by
// the batch command's rules (or as chosen by name or number from 1):
// (lat, lon, height), height None where there is none. Raises ValueError
// naming what is missing or ambiguous.
py::tuple FindPointColumns(const py::iterable& names, const std::string& lat,
                           const std::string& lon, const std::string& height);

}  // namespace quorvel
