#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel {

// Where a grid reader takes its bytes from, in order: a file being read, or
// bytes already in memory. A reader that takes them as it goes needs no copy
// of the whole file beside the grid's values.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes into destination: how many, 0 at the end.
  virtual std::size_t Read(char* destination, std::size_t size) = 0;
  // How many bytes are left, or -1 when that cannot be told (a pipe).
  virtual std::int64_t Left() { return -1; }

  // As many bytes as there are, up to size.
  std::size_t ReadFully(char* destination, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
      const std::size_t n = Read(destination + total, size - total);
      if (n == 0) break;
      total += n;
    }
    return total;
  }
};

class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* destination, std::size_t size) override {
    const std::size_t n = size < bytes_.size() ? size : bytes_.size();
    std::memcpy(destination, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
  }
  std::int64_t Left() override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::string_view bytes_;
};

}  // namespace quorvel
