#pragma once

#include <span>
#include <string>

#include "grid/bicubic.h"
#include "grid/interpolate.h"
#include "grid/interpolation_method.h"

namespace quorvel {

// One way of interpolating: its name as the user gives it, its lookups with
// the point and bounds as 32-bit floats and as doubles, and how many rows of
// nodes around the point it reads. A new method is its two lookups and one
// row of the table; the commands' --method, the windows' Method choice and
// the Python module take it from there.
struct InterpolationMethodRow {
  InterpolationMethod method;
  const char* name;
  // lonShift: whole turns in degrees added to the longitude.
  GridValue (*atFloats)(const GridNodes& nodes, float south, float north, float west, float east,
                        float lat, float lon, long double lonShift);
  GridValue (*atDoubles)(const GridNodes& nodes, double south, double north, double west,
                         double east, double lat, double lon, long double lonShift);
  int rowsAround;
};

// In the order of InterpolationMethod, which is also the order of the
// windows' choice.
inline constexpr InterpolationMethodRow InterpolationMethodTable[] = {
    {InterpolationMethod::Bilinear, "bilinear", Interpolate, InterpolatePrecisely, 2},
    {InterpolationMethod::Bicubic, "bicubic", InterpolateBicubic, InterpolateBicubicPrecisely, 4},
};

constexpr const InterpolationMethodRow& MethodRow(InterpolationMethod method) {
  return InterpolationMethodTable[static_cast<int>(method)];
}

// The methods' names joined: "bilinear|bicubic" with "|", "bilinear or
// bicubic" with " or ".
std::string MethodNames(const char* separator);

}  // namespace quorvel
