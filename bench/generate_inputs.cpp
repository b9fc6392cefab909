// Writes the benchmark inputs: generate_inputs GRID_FILE ROWS COLUMNS POINT_FILE COUNT
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench_inputs.h"

// Returns 2 for a wrong argument count and 1 when a writer throws. The grid is written first, so
// it stays on disk if the point file then fails.
int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s GRID_FILE ROWS COLUMNS POINT_FILE COUNT\n", argv[0]);
    return 2;
  }
  try {
    quorvel::bench::WriteGridFile(argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
    quorvel::bench::WritePointFile(argv[4], std::atoi(argv[5]));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  return 0;
}
