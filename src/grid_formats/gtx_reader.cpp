/*
 * Reads GTX grids in two ways: converting the values as they come from a byte source, or leaving
 * them in a mapped file and only checking them. Both decode the header with ReadHeader and have
 * its placement checked before they turn to the values. The mapped way looks for infinite values
 * in parallel bands, then hands the mapping to the image that points into it.
 */
#include "grid_formats/gtx_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "grid_formats/big_endian.h"
#include "grid_formats/binary_values.h"
#include "grid_formats/gtx_values.h"
#include "os/parallel_bands.h"
#include "os/processor.h"

namespace quorvel {

namespace {

constexpr std::size_t HeaderBytes = 40;

struct GtxHeader {
  double south, west, latStep, lonStep;
  std::int32_t rows, columns;

  std::size_t Count() const {
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  }
};

// Needs at least 40 bytes at the view's start and does not check for them; each caller tests the
// size first.
GtxHeader ReadHeader(std::string_view bytes) {
  const char* p = bytes.data();
  return {BigEndianDouble(p),      BigEndianDouble(p + 8), BigEndianDouble(p + 16),
          BigEndianDouble(p + 24), BigEndianInt32(p + 32), BigEndianInt32(p + 36)};
}

// The grid the header places, without its values.
GridImage PlacedImage(const GtxHeader& h) {
  return quorvel::PlacedImage(GridFormat::Gtx, h.south, h.west, h.latStep, h.lonStep, h.rows,
                              h.columns);
}

// The first of count values as the file holds them that is infinite, or
// count when none is. Each value is tested on its bytes as they lie: an
// infinity is all ones in the exponent and zeros in the fraction.
std::size_t FirstInfinite(const char* bytes, std::size_t count) {
  // The two constants are swapped once instead of every value: on a little-endian machine
  // 0x7F800000 becomes 0x0000807F. The mask drops the sign, so both infinities match.
  constexpr bool Little = std::endian::native == std::endian::little;
  constexpr std::uint32_t Magnitude = 0x7FFFFFFF, Infinity = 0x7F800000;
  const std::uint32_t mask = Little ? processor::ByteSwap(Magnitude) : Magnitude;
  const std::uint32_t infinity = Little ? processor::ByteSwap(Infinity) : Infinity;
  constexpr std::size_t Block = 4096;
  for (std::size_t first = 0; first < count; first += Block) {
    const std::size_t end = std::min(count, first + Block);
    // A block is scanned to its end without an early exit, which keeps the loop simple enough to
    // vectorise; only a block with a hit is searched again for the position.
    bool any = false;
    for (std::size_t k = first; k < end; ++k) {
      std::uint32_t word;
      std::memcpy(&word, bytes + 4 * k, 4);
      any |= (word & mask) == infinity;
    }
    if (!any) continue;
    for (std::size_t k = first; k < end; ++k) {
      if (std::isinf(BigEndianFloat(bytes + 4 * k))) return k;
    }
  }
  return count;
}

}  // namespace

bool LooksLikeGtx(std::string_view start) {
  if (start.size() < HeaderBytes) return false;
  const GtxHeader h = ReadHeader(start);
  // NaN fails these comparisons. The test is looser than CheckPlacement: a header with one row is
  // claimed here, then refused by the reader with the reason.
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
  GridImage image = PlacedImage(h);
  ReadFourByteValues(source, image, [](const char* bytes, std::size_t node) {
    // No data has become NaN before the infinity test, so such a node is not refused.
    const float v = GtxNodeValue(bytes);
    if (std::isinf(v)) RefuseInfiniteValue(node);
    return v;
  });
  return image;
}

GridImage MapGtx(MappedFile&& file) {
  const std::string_view bytes(file.Data(), file.Size());
  if (bytes.size() < HeaderBytes) {
    throw GridFormatError("the file ends within the 40-byte GTX header");
  }
  const GtxHeader h = ReadHeader(bytes);
  // Throws on bad counts, so Count below multiplies only positive numbers.
  GridImage image = PlacedImage(h);
  const std::size_t count = h.Count();
  // Only whole values count: 47 bytes after the header hold 11, too few for 3 rows of 4.
  const std::size_t held = (bytes.size() - HeaderBytes) / 4;
  if (held < count) RefuseShortValues(held, h.rows, h.columns);
  // The values are checked on every core; the first infinite one in the
  // file's order is the one told, as reading them in order tells it.
  const char* const values = bytes.data() + HeaderBytes;
  const auto nodes = static_cast<std::int64_t>(count);
  const int bands = BandsFor(nodes, std::int64_t{1} << 20);
  // Each band writes only its own slot, so no lock is needed; count stands for a band that found
  // nothing.
  std::vector<std::size_t> firsts(static_cast<std::size_t>(bands), count);
  RunInBands(nodes, bands, [&](int band, std::int64_t first, std::int64_t end) {
    const std::size_t k = FirstInfinite(values + 4 * first, static_cast<std::size_t>(end - first));
    if (k < static_cast<std::size_t>(end - first)) {
      // The index found is relative to the band: 5 in a band starting at node 1000 is node 1005.
      firsts[static_cast<std::size_t>(band)] = static_cast<std::size_t>(first) + k;
    }
  });
  if (const std::size_t k = *std::min_element(firsts.begin(), firsts.end()); k < count) {
    RefuseInfiniteValue(k);
  }
  // The size was tested above, so this subtraction cannot wrap below zero.
  RefuseBytesAfterValues(bytes.size() - HeaderBytes - 4 * count, count, "values");
  image.fileValues = values;
  image.encoding = NodeEncoding::GtxBytes;
  // The image must own the mapping, since fileValues points into it.
  image.file = std::move(file);
  return image;
}

}  // namespace quorvel
