#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel {

// A line of a vector file: its points as longitude, latitude pairs.
using VectorFileLine = std::vector<std::pair<double, double>>;

// A vector file that cannot be read as lines: the message says why.
class VectorFileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether this build reads vector files through GDAL (Shapefile,
// GeoPackage and every other vector format GDAL opens).
bool ReadsVectorFiles();

// The lines of every layer of a vector file: its LineStrings and the rings
// of its Polygons (and of their Multi- and Collection forms), in longitude
// and latitude. Points are left aside. Raises VectorFileRefused for a file
// GDAL cannot open as vectors, for a layer in projected coordinates, and
// without GDAL.
std::vector<VectorFileLine> ReadVectorFileLines(const std::string& path);

}  // namespace quorvel
