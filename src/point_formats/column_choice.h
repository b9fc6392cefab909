#pragma once

#include <string>
#include <vector>

namespace quorvel {

// Which height a CSV file's height column is to hold: the one the run
// converts from.
enum class HeightKind {
  Ellipsoidal,  // h, converted to H = h - N
  Orthometric,  // H, converted to h = H + N
  Either,       // no conversion: any height column, for the xyz output
};

// The columns a user named (--lat, --lon, --height): a header name, or a
// number from 1. Empty: found by the header's names.
struct ColumnRequest {
  std::string lat, lon, height;
};

// Where a CSV file's coordinates and height are, from 0; height -1 for none.
struct CsvColumns {
  int lat = -1;
  int lon = -1;
  int height = -1;
};

// Finds the latitude, longitude and height columns of a header: by the
// request, else by their names (case, spaces and a unit in brackets
// ignored: "Latitude", "lat", "phi"; "Longitude", "lon", "long", "lambda").
// A height to convert from is found only by a name that tells its kind: "h",
// "ellipsoidal...", "hae", "h_ell" for ellipsoidal heights; "H",
// "orthometric...", "msl" for orthometric ones (h and H told apart by their
// case). "height", "elevation", "alt" or "z" must be named by --height; a
// column of the kind the conversion gives is refused. Without a conversion
// (kind Either) any one height column is taken. With heightNeeded, a missing
// or ambiguous height is an error too; otherwise such a height is left out.
// Raises FieldError naming what is missing or ambiguous, with the header's
// names.
CsvColumns FindCsvColumns(const std::vector<std::string>& header, const ColumnRequest& request,
                          HeightKind kind, bool heightNeeded);

// A header name as the names are compared: lowercase (unless keepCase),
// without spaces and without a unit in brackets at its end.
std::string ComparedName(const std::string& name, bool keepCase = false);

}  // namespace quorvel
