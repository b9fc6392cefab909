#pragma once

#include <optional>
#include <string>

#include "grid_formats/grid_image.h"

namespace quorvel {

// A prime meridian other than Greenwich: its name and how far east of
// Greenwich it lies, in degrees.
struct PrimeMeridian {
  const char* name;
  double east;
};

// EPSG's prime meridians by their codes (8902 Lisbon … 8914 Paris RGS);
// nullopt for Greenwich (8901) and a code EPSG does not give one.
std::optional<PrimeMeridian> PrimeMeridianByCode(unsigned code);

// The prime meridian of an EPSG geographic CRS that has one other than
// Greenwich (4807 NTF (Paris), 4813 Batavia (Jakarta) …); nullopt for any
// other code.
std::optional<PrimeMeridian> PrimeMeridianOfCrs(unsigned code);

// Longitudes counted from the named prime meridian, which lies east degrees
// east of Greenwich, taken to Greenwich's: the image's western nodes moved
// east by that much, and a detail that says so for --info.
void CountFromGreenwich(GridImage& image, const std::string& name, double east);

}  // namespace quorvel
