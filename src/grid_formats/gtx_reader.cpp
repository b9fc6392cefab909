#include "grid_formats/gtx_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "grid_formats/big_endian.h"

namespace quorvel {

namespace {

constexpr std::size_t HeaderBytes = 40;
constexpr float NoData = -88.8888f;

struct GtxHeader {
  double south, west, latStep, lonStep;
  std::int32_t rows, columns;
};

GtxHeader ReadHeader(std::string_view bytes) {
  const char* p = bytes.data();
  return {BigEndianDouble(p),      BigEndianDouble(p + 8), BigEndianDouble(p + 16),
          BigEndianDouble(p + 24), BigEndianInt32(p + 32), BigEndianInt32(p + 36)};
}

// The values end before the header's count of them.
[[noreturn]] void RefuseShort(std::size_t present, std::size_t count, const GtxHeader& h) {
  throw GridFormatError("the values end after " + std::to_string(present) + " of " +
                        std::to_string(count) + " nodes (" + std::to_string(h.rows) + " rows of " +
                        std::to_string(h.columns) + ")");
}

}  // namespace

bool LooksLikeGtx(std::string_view start) {
  if (start.size() < HeaderBytes) return false;
  const GtxHeader h = ReadHeader(start);
  return h.south >= -90.5 && h.south <= 90 && h.west >= -360 && h.west <= 360 && h.latStep > 0 &&
         h.latStep <= 180 && h.lonStep > 0 && h.lonStep <= 360 && h.rows > 0 && h.columns > 0;
}

GridImage ReadGtx(std::string_view bytes) {
  MemoryBytes source(bytes);
  return ReadGtx(source);
}

GridImage ReadGtx(ByteSource& source) {
  char header[HeaderBytes];
  if (source.ReadFully(header, HeaderBytes) < HeaderBytes) {
    throw GridFormatError("the file ends within the 40-byte GTX header");
  }
  const GtxHeader h = ReadHeader(std::string_view(header, HeaderBytes));
  GridImage image;
  image.format = GridFormat::Gtx;
  image.south = h.south;
  image.west = h.west;
  image.latStep = h.latStep;
  image.lonStep = h.lonStep;
  image.rows = h.rows;
  image.columns = h.columns;
  CheckPlacement(image);
  const std::size_t count = static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.columns);
  // A file known to be short is told so before its values' memory is taken.
  if (const std::int64_t left = source.Left();
      left >= 0 && static_cast<std::uint64_t>(left) < 4 * count) {
    RefuseShort(static_cast<std::size_t>(left / 4), count, h);
  }
  CheckMemoryForValues(image);

  // The values are read straight into their places, a piece at a time, and
  // turned into this machine's floats there while the piece is still in the
  // processor's cache.
  image.values.resize(count);
  char* const stored = reinterpret_cast<char*>(image.values.data());
  constexpr std::size_t PieceValues = 1 << 16;
  for (std::size_t first = 0; first < count; first += PieceValues) {
    const std::size_t wanted = std::min(PieceValues, count - first);
    const std::size_t present = source.ReadFully(stored + 4 * first, 4 * wanted) / 4;
    if (present < wanted) RefuseShort(first + present, count, h);
    for (std::size_t k = first; k < first + wanted; ++k) {
      const float v = BigEndianFloat(stored + 4 * k);
      if (std::isinf(v)) {
        throw GridFormatError("the value of node " + std::to_string(k + 1) + " is infinite");
      }
      image.values[k] = v == NoData ? std::nanf("") : v;
    }
  }
  std::size_t after = 0;
  for (char rest[4096]; const std::size_t n = source.Read(rest, sizeof rest);) after += n;
  if (after > 0) {
    throw GridFormatError("the file has " + std::to_string(after) + " bytes after its " +
                          std::to_string(count) + " values");
  }
  return image;
}

}  // namespace quorvel
