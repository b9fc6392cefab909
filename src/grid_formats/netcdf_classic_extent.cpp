#include "grid_formats/netcdf_classic_extent.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace quorvel {

namespace {

constexpr std::uint32_t DimensionTag = 0x0A;
constexpr std::uint32_t VariableTag = 0x0B;
constexpr std::uint32_t AttributeTag = 0x0C;

// The bytes of one value of each external type, 0 for a type the format has
// not: byte, char, short, int, float, double, then CDF-5's unsigned byte,
// unsigned short, unsigned int, 64-bit int, unsigned 64-bit int.
std::uint64_t TypeBytes(std::uint32_t type) {
  constexpr std::uint64_t bytes[] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
  return type < std::size(bytes) ? bytes[type] : 0;
}

// a * b, or nullopt where it overflows.
std::optional<std::uint64_t> Times(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::nullopt;
  return a * b;
}
std::optional<std::uint64_t> Plus(std::uint64_t a, std::uint64_t b) {
  if (b > std::numeric_limits<std::uint64_t>::max() - a) return std::nullopt;
  return a + b;
}

// The header read in order, its numbers big-endian; any read past the
// file's end, or a count beyond it, ends the reading (Failed()).
class HeaderReader {
 public:
  explicit HeaderReader(RandomAccessBytes& file) : file_(file), size_(file.Size()) {}

  bool Failed() const { return failed_; }

  std::uint64_t Number(int width) {
    unsigned char bytes[8] = {};
    if (!Read(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(width))) return 0;
    std::uint64_t value = 0;
    for (int k = 0; k < width; ++k) value = value << 8 | bytes[k];
    return value;
  }
  // Skips count bytes and the padding to the next multiple of four.
  void SkipPadded(std::optional<std::uint64_t> count) {
    if (!count || *count > size_ - std::min(at_, size_)) {
      failed_ = true;
      return;
    }
    at_ += (*count + 3) / 4 * 4;
  }
  bool Read(char* out, std::size_t count) {
    if (failed_) return false;
    std::size_t got = 0;
    while (got < count) {
      const std::size_t n = file_.ReadAt(at_ + got, out + got, count - got);
      if (n == 0) break;
      got += n;
    }
    if (got < count) {
      failed_ = true;
      return false;
    }
    at_ += count;
    return true;
  }

 private:
  RandomAccessBytes& file_;
  std::uint64_t size_;
  std::uint64_t at_ = 0;
  bool failed_ = false;
};

struct Variable {
  bool record = false;
  std::uint64_t bytes = 0;  // of its values (a record's, for a record variable)
  std::uint64_t vsize = 0;  // as the header gives it, padded
  std::uint64_t begin = 0;
};

}  // namespace

std::optional<std::uint64_t> NetCdfClassicExtent(RandomAccessBytes& file) {
  HeaderReader header(file);
  char magic[4];
  if (!header.Read(magic, 4) || std::string(magic, 3) != "CDF") return std::nullopt;
  const int version = magic[3];
  if (version != 1 && version != 2 && version != 5) return std::nullopt;
  // Counts and sizes take 8 bytes in CDF-5, offsets 8 in both 64-bit forms.
  const int sizeWidth = version == 5 ? 8 : 4;
  const int offsetWidth = version == 1 ? 4 : 8;
  const std::uint64_t streaming = sizeWidth == 8 ? ~std::uint64_t{0} : 0xFFFFFFFFu;

  const std::uint64_t records = header.Number(sizeWidth);
  const auto skipName = [&] { header.SkipPadded(header.Number(sizeWidth)); };
  // A list's count after its tag, 0 for an absent list; nullopt for another tag.
  const auto listCount = [&](std::uint32_t tag) -> std::optional<std::uint64_t> {
    const auto given = static_cast<std::uint32_t>(header.Number(4));
    const std::uint64_t count = header.Number(sizeWidth);
    if (header.Failed() || (given != tag && (given != 0 || count != 0))) return std::nullopt;
    return count;
  };
  const auto skipAttributes = [&]() -> bool {
    const auto count = listCount(AttributeTag);
    if (!count) return false;
    for (std::uint64_t k = 0; k < *count && !header.Failed(); ++k) {
      skipName();
      const std::uint64_t type = TypeBytes(static_cast<std::uint32_t>(header.Number(4)));
      const std::uint64_t values = header.Number(sizeWidth);
      if (type == 0) return false;
      header.SkipPadded(Times(values, type));
    }
    return !header.Failed();
  };

  const auto dimensions = listCount(DimensionTag);
  if (!dimensions) return std::nullopt;
  std::vector<std::uint64_t> lengths;
  for (std::uint64_t k = 0; k < *dimensions && !header.Failed(); ++k) {
    skipName();
    lengths.push_back(header.Number(sizeWidth));
  }
  if (header.Failed() || !skipAttributes()) return std::nullopt;

  const auto variables = listCount(VariableTag);
  if (!variables) return std::nullopt;
  std::vector<Variable> found;
  for (std::uint64_t k = 0; k < *variables && !header.Failed(); ++k) {
    skipName();
    Variable variable;
    const std::uint64_t rank = header.Number(sizeWidth);
    std::optional<std::uint64_t> values = 1;
    for (std::uint64_t d = 0; d < rank && !header.Failed(); ++d) {
      const std::uint64_t id = header.Number(sizeWidth);
      if (id >= lengths.size()) return std::nullopt;
      // The record dimension, of length 0, comes first.
      if (lengths[id] == 0 && d == 0) {
        variable.record = true;
      } else if (values) {
        values = Times(*values, lengths[id]);
      }
    }
    if (!skipAttributes()) return std::nullopt;
    const std::uint64_t type = TypeBytes(static_cast<std::uint32_t>(header.Number(4)));
    variable.vsize = header.Number(sizeWidth);
    variable.begin = header.Number(offsetWidth);
    if (type == 0 || !values) return std::nullopt;
    const auto bytes = Times(*values, type);
    if (!bytes) return std::nullopt;
    variable.bytes = *bytes;
    found.push_back(variable);
  }
  if (header.Failed()) return std::nullopt;

  // A record holds every record variable's values, each padded, unless
  // there is only one.
  std::uint64_t recordBytes = 0;
  const auto recordVariables =
      std::count_if(found.begin(), found.end(), [](const Variable& v) { return v.record; });
  for (const Variable& v : found) {
    if (v.record) recordBytes += recordVariables == 1 ? v.bytes : v.vsize;
  }
  std::uint64_t end = 0;
  for (const Variable& v : found) {
    std::optional<std::uint64_t> last = v.begin;
    if (v.record) {
      if (records == 0 || records == streaming) continue;
      last = Plus(v.begin, Times(records - 1, recordBytes).value_or(~std::uint64_t{0}));
    }
    if (last) last = Plus(*last, v.bytes);
    if (!last) return std::nullopt;
    end = std::max(end, *last);
  }
  return end;
}

}  // namespace quorvel
