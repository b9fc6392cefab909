// Writes a grid of a model's shape holding a smooth geoid-like field, for the
// benchmarks of large grids (no model is downloaded): GTX, or ISG 2.0 text
// when the name ends in .isg.
// usage: make_gtx ROWS COLUMNS SOUTH WEST STEP OUT.gtx|OUT.isg
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

void PutBigEndian(std::vector<unsigned char>& out, std::uint64_t bits, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

float Field(double lat, double lon) {
  constexpr double Degree = std::numbers::pi / 180;
  return static_cast<float>(40 * std::sin(2 * lat * Degree) * std::cos(3 * lon * Degree) +
                            15 * std::cos(5 * lat * Degree + 2 * lon * Degree));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s ROWS COLUMNS SOUTH WEST STEP OUT.gtx|OUT.isg\n", argv[0]);
    return 2;
  }
  const long rows = std::atol(argv[1]), columns = std::atol(argv[2]);
  const double south = std::atof(argv[3]), west = std::atof(argv[4]), step = std::atof(argv[5]);
  const bool isg = std::string_view(argv[6]).ends_with(".isg");
  std::FILE* out = std::fopen(argv[6], "wb");
  if (out == nullptr) {
    std::perror(argv[6]);
    return 1;
  }
  if (isg) {
    // Rows from the north, bounds at the outer nodes.
    std::fprintf(out,
                 "synthetic field\nbegin_of_head ====\ncoord units : deg\nlat min = %.9f\n"
                 "lat max = %.9f\nlon min = %.9f\nlon max = %.9f\ndelta lat = %.12f\n"
                 "delta lon = %.12f\nnrows = %ld\nncols = %ld\nnodata = -9999\n"
                 "ISG format = 2.0\nend_of_head ====\n",
                 south, south + (rows - 1) * step, west, west + (columns - 1) * step, step, step,
                 rows, columns);
    for (long r = rows - 1; r >= 0; --r) {
      for (long c = 0; c < columns; ++c) {
        std::fprintf(out, c + 1 < columns ? "%.9g " : "%.9g\n",
                     Field(south + r * step, west + c * step));
      }
    }
    return std::fclose(out) == 0 ? 0 : 1;
  }
  std::vector<unsigned char> bytes;
  for (double v : {south, west, step, step})
    PutBigEndian(bytes, std::bit_cast<std::uint64_t>(v), 8);
  PutBigEndian(bytes, static_cast<std::uint32_t>(rows), 4);
  PutBigEndian(bytes, static_cast<std::uint32_t>(columns), 4);
  for (long r = 0; r < rows; ++r) {
    for (long c = 0; c < columns; ++c) {
      PutBigEndian(bytes, std::bit_cast<std::uint32_t>(Field(south + r * step, west + c * step)),
                   4);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    bytes.clear();
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
