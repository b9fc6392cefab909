/*
 * Writes the synthetic grid and point files as text, drawing numbers from fixed seeds so that
 * repeated runs with the same library get the same input. Both writers take their file from one
 * helper, which throws when it cannot be created and otherwise hands back an owner that closes it
 * on every way out.
 */
#include "bench_inputs.h"

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

namespace quorvel::bench {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser> Create(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot create " + path);
  return file;
}

}  // namespace

void WriteGridFile(const std::string& path, int rows, int columns) {
  auto file = Create(path);
  // N rows have N - 1 gaps: 3001 rows lie 0.01 degrees apart. Both counts must be above 1.
  const double latSpacing = 30.0 / (rows - 1);
  const double lonSpacing = 30.0 / (columns - 1);
  std::fprintf(file.get(), "10 40 0 30 %.17g %.17g\r\n", latSpacing, lonSpacing);
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> tenThousandths(-9999999, 9999999);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      std::fprintf(file.get(), c == 0 ? "%.4f" : " %.4f", tenThousandths(random) / 1e4);
    }
    std::fputs("\r\n", file.get());
  }
}

void WritePointFile(const std::string& path, int count) {
  auto file = Create(path);
  std::mt19937 random(99);
  // The grid starts at 10 north and ends at 30 east, so latitudes under 10 and longitudes over 30
  // give the few points outside.
  std::uniform_real_distribution<double> lat(9.5, 40.0);
  std::uniform_real_distribution<double> lon(0.0, 30.5);
  for (int k = 1; k <= count; ++k) {
    std::fprintf(file.get(), "P%d %.6f %.6f %d\r\n", k, lat(random), lon(random), k % 1000);
  }
}

}  // namespace quorvel::bench
