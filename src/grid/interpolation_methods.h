#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "grid/bicubic.h"
#include "grid/interpolate.h"
#include "grid/interpolation_method.h"

namespace quorvel {

// Which of DoubleLookup's inline lookups gives a method's values on the
// roads that take points as doubles (the CSV and xyz rows, many points at
// once, the web service): a method without one is looked up there by its
// atDoubles, whose values those lookups are held to in any case.
enum class FastDoubles {
  None,
  Bilinear,
  Bicubic,
};

// One way of interpolating: its name as the user gives it, its lookups with
// the point and bounds as 32-bit floats and as doubles, how many rows of
// nodes around the point it reads, and its fast lookup of doubles, if it has
// one. A new method is its two lookups and one row of the table; every road
// (the windows' Method choice, the commands' --method, the CSV and xyz rows,
// the web service, the Python module) takes it from there.
struct InterpolationMethodRow {
  InterpolationMethod method;
  const char* name;
  // lonShift: whole turns in degrees added to the longitude.
  GridValue (*atFloats)(const GridNodes& nodes, float south, float north, float west, float east,
                        float lat, float lon, long double lonShift);
  GridValue (*atDoubles)(const GridNodes& nodes, double south, double north, double west,
                         double east, double lat, double lon, long double lonShift);
  int rowsAround;
  FastDoubles fast;
};

// The built-in methods, in the order of InterpolationMethod, which is also
// the order of the windows' choice.
inline constexpr InterpolationMethodRow BuiltInMethods[] = {
    {InterpolationMethod::Bilinear, "bilinear", Interpolate, InterpolatePrecisely, 2,
     FastDoubles::Bilinear},
    {InterpolationMethod::Bicubic, "bicubic", InterpolateBicubic, InterpolateBicubicPrecisely, 4,
     FastDoubles::Bicubic},
};

// The rows in place, for MethodRow to read inline at every point: the
// built-in ones from the start (made when the program is compiled, so that
// no lookup waits on it), then room for a few more.
struct MethodTableRows {
  static constexpr std::size_t Room = 8;
  std::array<InterpolationMethodRow, Room> rows;
  std::size_t count;
};
extern constinit MethodTableRows MethodTable;

// Every method: the built-in ones, then any added.
inline std::span<const InterpolationMethodRow> InterpolationMethods() {
  return {MethodTable.rows.data(), MethodTable.count};
}

// Adds a method after the others and gives it its number (the row's own
// method is not read); its name must be new. For a program's (or a test's)
// own method: add it at the start, before any window, command or lookup
// runs, from one thread, since lookups read the table without a lock.
// Throws std::length_error when the table is full, std::invalid_argument
// for a name it has.
InterpolationMethod AddInterpolationMethod(const InterpolationMethodRow& row);

inline const InterpolationMethodRow& MethodRow(InterpolationMethod method) {
  return MethodTable.rows[static_cast<std::size_t>(method)];
}

// The methods' names joined: "bilinear|bicubic" with "|", "bilinear or
// bicubic" with " or ".
std::string MethodNames(const char* separator);

}  // namespace quorvel
