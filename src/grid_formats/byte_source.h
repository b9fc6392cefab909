#pragma once

#include <algorithm>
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

// Bytes read at any offset, by several threads at once: a file held open, or
// bytes in memory.
class RandomAccessBytes {
 public:
  virtual ~RandomAccessBytes() = default;
  virtual std::uint64_t Size() = 0;
  // Up to size bytes from offset: how many, 0 past the end.
  virtual std::size_t ReadAt(std::uint64_t offset, char* destination, std::size_t size) = 0;
};

class MemoryRandomAccess : public RandomAccessBytes {
 public:
  explicit MemoryRandomAccess(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* destination, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
    std::memcpy(destination, bytes_.data() + offset, n);
    return n;
  }

 private:
  std::string_view bytes_;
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
