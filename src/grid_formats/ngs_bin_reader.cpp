#include "grid_formats/ngs_bin_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "grid_formats/binary_values.h"
#include "os/processor.h"

namespace quorvel {

namespace {

constexpr std::size_t HeaderBytes = 44;

// A value at or below this is a node with no data.
constexpr float NoDataAtOrBelow = -999.0f;

struct NgsHeader {
  double south, west, latStep, lonStep;
  std::int32_t rows, columns, ikind;
  bool bigEndian;

  std::size_t Count() const {
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  }
};

// A 32-bit word as the file's byte order stores it, from unaligned bytes.
std::uint32_t Word32(const char* p, bool bigEndian) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  const bool swapped = bigEndian != (std::endian::native == std::endian::big);
  return swapped ? processor::ByteSwap(v) : v;
}
std::uint64_t Word64(const char* p, bool bigEndian) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  const bool swapped = bigEndian != (std::endian::native == std::endian::big);
  return swapped ? processor::ByteSwap(v) : v;
}
double Double(const char* p, bool bigEndian) { return std::bit_cast<double>(Word64(p, bigEndian)); }
std::int32_t Int32(const char* p, bool bigEndian) {
  return static_cast<std::int32_t>(Word32(p, bigEndian));
}

NgsHeader ReadHeader(const char* p, bool bigEndian) {
  return {Double(p, bigEndian),      Double(p + 8, bigEndian),
          Double(p + 16, bigEndian), Double(p + 24, bigEndian),
          Int32(p + 32, bigEndian),  Int32(p + 36, bigEndian),
          Int32(p + 40, bigEndian),  bigEndian};
}

// Whether the header, ikind aside, places a grid on the globe whose values
// fit in valueBytes (-1: the size is not known). A NaN fails every test.
bool PlacesAGrid(const NgsHeader& h, std::int64_t valueBytes) {
  const bool placed = h.south >= -90.5 && h.south <= 90 && h.west >= -360 && h.west <= 360 &&
                      h.latStep > 0 && h.latStep <= 180 && h.lonStep > 0 && h.lonStep <= 360 &&
                      h.rows > 0 && h.columns > 0;
  return placed && (valueBytes < 0 || 4 * h.Count() <= static_cast<std::uint64_t>(valueBytes));
}

bool Sane(const NgsHeader& h, std::int64_t valueBytes) {
  return h.ikind == 1 && PlacesAGrid(h, valueBytes);
}

// The header in the byte order it is sane in. Where it is sane in neither,
// the order that reads ikind 1 tells what else is wrong; where neither does,
// the file is refused for its ikind, read in the order that places a grid.
NgsHeader HeaderInItsOrder(const char* bytes, std::int64_t valueBytes) {
  const NgsHeader little = ReadHeader(bytes, false), big = ReadHeader(bytes, true);
  for (const NgsHeader& h : {little, big}) {
    if (Sane(h, valueBytes)) return h;
  }
  for (const NgsHeader& h : {little, big}) {
    if (h.ikind == 1) return h;
  }
  const NgsHeader& told =
      !PlacesAGrid(little, valueBytes) && PlacesAGrid(big, valueBytes) ? big : little;
  throw GridFormatError("its ikind is " + std::to_string(told.ikind) +
                        ", not 1: only 32-bit float values are read");
}

// The grid the header places, without its values.
GridImage PlacedImage(const NgsHeader& h) {
  return quorvel::PlacedImage(GridFormat::NgsBin, h.south, h.west, h.latStep, h.lonStep, h.rows,
                              h.columns);
}

// A node's value from its four bytes as the file holds them: NaN for no data.
float NodeValue(const char* bytes, bool bigEndian, std::size_t node) {
  const float v = std::bit_cast<float>(Word32(bytes, bigEndian));
  if (std::isinf(v)) RefuseInfiniteValue(node);
  return v <= NoDataAtOrBelow || std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v;
}

}  // namespace

bool LooksLikeNgsBin(std::string_view start) {
  if (start.size() < HeaderBytes) return false;
  return Sane(ReadHeader(start.data(), false), -1) || Sane(ReadHeader(start.data(), true), -1);
}

GridImage ReadNgsBin(std::string_view bytes) {
  MemoryBytes source(bytes);
  return ReadNgsBin(source);
}

GridImage ReadNgsBin(ByteSource& source) {
  char header[HeaderBytes];
  if (source.ReadFully(header, HeaderBytes) < HeaderBytes) {
    throw GridFormatError("the file ends within the 44-byte NGS .bin header");
  }
  const NgsHeader h = HeaderInItsOrder(header, source.Left());
  GridImage image = PlacedImage(h);
  ReadFourByteValues(source, image, [bigEndian = h.bigEndian](const char* bytes, std::size_t node) {
    return NodeValue(bytes, bigEndian, node);
  });
  return image;
}

}  // namespace quorvel
