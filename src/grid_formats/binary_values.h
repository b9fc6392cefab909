#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "grid_formats/byte_source.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// "the value of node 7 is infinite": a node, from 0, that no lookup could
// weigh.
[[noreturn]] void RefuseInfiniteValue(std::size_t node);

// Refuses bytes left after a file's values: "the file has 3 bytes after
// its 12 values" (what: "values", "samples").
void RefuseBytesAfterValues(std::uint64_t after, std::uint64_t count, const char* what);

// Reads the 4-byte values of a grid placed from a binary header (GTX, NGS
// .bin) straight from the source into image.values, a piece at a time, each
// turned into its float by nodeValue(bytes, node) while the piece is still in
// the processor's cache. A source known to be short is refused before the
// values' memory is taken (CheckMemoryForValues), one that ends early where
// it ends; bytes after the values are refused too.
template <typename NodeValue>
void ReadFourByteValues(ByteSource& source, GridImage& image, NodeValue nodeValue) {
  const std::size_t count =
      static_cast<std::size_t>(image.rows) * static_cast<std::size_t>(image.columns);
  if (const std::int64_t left = source.Left();
      left >= 0 && static_cast<std::uint64_t>(left) < 4 * std::uint64_t{count}) {
    RefuseShortValues(static_cast<std::uint64_t>(left) / 4, image.rows, image.columns);
  }
  CheckMemoryForValues(image);

  image.values.resize(count);
  char* const stored = reinterpret_cast<char*>(image.values.data());
  constexpr std::size_t PieceValues = 1 << 16;
  for (std::size_t first = 0; first < count; first += PieceValues) {
    const std::size_t wanted = std::min(PieceValues, count - first);
    const std::size_t present = source.ReadFully(stored + 4 * first, 4 * wanted) / 4;
    if (present < wanted) RefuseShortValues(first + present, image.rows, image.columns);
    for (std::size_t k = first; k < first + wanted; ++k) {
      image.values[k] = nodeValue(stored + 4 * k, k);
    }
  }
  std::uint64_t after = 0;
  for (char rest[4096]; const std::size_t n = source.Read(rest, sizeof rest);) after += n;
  RefuseBytesAfterValues(after, count, "values");
}

}  // namespace quorvel
