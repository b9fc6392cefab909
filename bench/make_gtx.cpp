// Writes a GTX grid of a model's shape holding a smooth geoid-like field, for
// the benchmarks of large grids (no model is downloaded).
// usage: make_gtx ROWS COLUMNS SOUTH WEST STEP OUT.gtx
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

void PutBigEndian(std::vector<unsigned char>& out, std::uint64_t bits, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s ROWS COLUMNS SOUTH WEST STEP OUT.gtx\n", argv[0]);
    return 2;
  }
  const long rows = std::atol(argv[1]), columns = std::atol(argv[2]);
  const double south = std::atof(argv[3]), west = std::atof(argv[4]), step = std::atof(argv[5]);
  std::FILE* out = std::fopen(argv[6], "wb");
  if (out == nullptr) {
    std::perror(argv[6]);
    return 1;
  }
  std::vector<unsigned char> bytes;
  for (double v : {south, west, step, step})
    PutBigEndian(bytes, std::bit_cast<std::uint64_t>(v), 8);
  PutBigEndian(bytes, static_cast<std::uint32_t>(rows), 4);
  PutBigEndian(bytes, static_cast<std::uint32_t>(columns), 4);
  constexpr double Degree = std::numbers::pi / 180;
  for (long r = 0; r < rows; ++r) {
    const double lat = south + r * step;
    for (long c = 0; c < columns; ++c) {
      const double lon = west + c * step;
      const auto v =
          static_cast<float>(40 * std::sin(2 * lat * Degree) * std::cos(3 * lon * Degree) +
                             15 * std::cos(5 * lat * Degree + 2 * lon * Degree));
      PutBigEndian(bytes, std::bit_cast<std::uint32_t>(v), 4);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    bytes.clear();
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
