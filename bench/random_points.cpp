// Writes count random points, uniform over an area, in the three layouts the
// benchmark's tools read:
//   PREFIX.points   name, latitude, longitude, value (Quorvel's point file)
//   PREFIX.cct      longitude, latitude, height (PROJ cct)
//   PREFIX.lonlat   longitude, latitude (GMT grdtrack)
// usage: random_points COUNT SOUTH NORTH WEST EAST PREFIX
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s COUNT SOUTH NORTH WEST EAST PREFIX\n", argv[0]);
    return 2;
  }
  const long count = std::atol(argv[1]);
  std::uniform_real_distribution<double> lat(std::atof(argv[2]), std::atof(argv[3]));
  std::uniform_real_distribution<double> lon(std::atof(argv[4]), std::atof(argv[5]));
  const std::string prefix = argv[6];
  std::FILE* points = std::fopen((prefix + ".points").c_str(), "wb");
  std::FILE* cct = std::fopen((prefix + ".cct").c_str(), "wb");
  std::FILE* lonlat = std::fopen((prefix + ".lonlat").c_str(), "wb");
  if (points == nullptr || cct == nullptr || lonlat == nullptr) {
    std::perror(prefix.c_str());
    return 1;
  }
  std::mt19937_64 random(2026);
  for (long k = 0; k < count; ++k) {
    const double y = lat(random);
    const double x = lon(random);
    std::fprintf(points, "P%07ld %.6f %.6f 0\r\n", k, y, x);
    std::fprintf(cct, "%.6f %.6f 0\n", x, y);
    std::fprintf(lonlat, "%.6f %.6f\n", x, y);
  }
  const bool written = std::fclose(points) == 0 && std::fclose(cct) == 0 && std::fclose(lonlat) == 0;
  if (!written) std::perror(prefix.c_str());
  return written ? 0 : 1;
}
