/*
 * Writes a grid as GTX, the header first and then one row at a time, so that only a single row is
 * held in memory. A refused node throws midway, when the sink already has the header and the rows
 * before it.
 */
#include "grid_formats/gtx_writer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "grid_formats/gtx_values.h"

namespace quorvel {

namespace {

// Most significant byte first, whatever this machine's order.
void PutBigEndian(std::uint64_t value, int bytes, char* out) {
  for (int k = 0; k < bytes; ++k) {
    // With 4 bytes the shifts run 24, 16, 8, 0, so 181 rows are written as 00 00 00 B5.
    out[k] = static_cast<char>((value >> (8 * (bytes - 1 - k))) & 0xFF);
  }
}

}  // namespace

void WriteGtx(const GridToWrite& grid, GridByteSink& sink) {
  char header[40];
  const double placement[] = {grid.south, grid.west, grid.latStep, grid.lonStep};
  for (int k = 0; k < 4; ++k)
    PutBigEndian(std::bit_cast<std::uint64_t>(placement[k]), 8, header + 8 * k);
  PutBigEndian(static_cast<std::uint32_t>(grid.rows), 4, header + 32);
  PutBigEndian(static_cast<std::uint32_t>(grid.columns), 4, header + 36);
  sink.Write({header, sizeof header});

  const auto columns = static_cast<std::size_t>(grid.columns);
  std::vector<float> values(columns);
  std::vector<char> bytes(4 * columns);
  for (std::int32_t r = 0; r < grid.rows; ++r) {
    grid.row(r, values.data());
    for (std::size_t c = 0; c < columns; ++c) {
      float v = values[c];
      // Must come before NaN is replaced by the mark, or every node without data would be refused.
      RefuseValueAsMark(v, GtxNoData, "GTX", "-88.8888", r, static_cast<std::int32_t>(c));
      if (std::isnan(v)) v = GtxNoData;
      PutBigEndian(std::bit_cast<std::uint32_t>(v), 4, bytes.data() + 4 * c);
    }
    sink.Write({bytes.data(), bytes.size()});
  }
}

}  // namespace quorvel
