/*
 * Folds a grid's placement, encoding, scaling and node bytes into one 64-bit number. The state
 * carries over from each word to the next, so the order and the types of what is added are part of
 * the result: changing them makes checksums pickled earlier fail to match.
 */
#include "python/node_checksum.h"

#include <cstring>

namespace quorvel {

namespace {

// A 64-bit mix of words, eight bytes at a time: fast enough to take a
// gigabyte of nodes in a fraction of the time reading them took.
class Checksum {
 public:
  void Add(const char* bytes, std::size_t count) {
    std::size_t at = 0;
    for (; at + 8 <= count; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      Mix(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + at, count - at);
    // The number of leftover bytes, 0 to 7, is mixed in too, so that two zero bytes at the end
    // differ from three.
    Mix(tail ^ (static_cast<std::uint64_t>(count - at) << 56));
  }
  template <typename T>
  void AddValue(const T& value) {
    Add(reinterpret_cast<const char*>(&value), sizeof value);
  }
  std::uint64_t Value() const { return state_ ^ (state_ >> 31); }

 private:
  void Mix(std::uint64_t word) {
    state_ ^= word * 0x9E3779B97F4A7C15u;
    state_ = ((state_ << 27) | (state_ >> 37)) * 0xC2B2AE3D27D4EB4Fu + 0x165667B19E3779F9u;
  }
  std::uint64_t state_ = 0x27D4EB2F165667C5u;
};

}  // namespace

std::uint64_t NodeChecksum(const LoadedGrid& grid) {
  Checksum sum;
  const NodePlacement placed = grid.Placement();
  for (const double edge : {placed.south, placed.west, placed.latStep, placed.lonStep}) {
    sum.AddValue(edge);
  }
  sum.AddValue(placed.rows);
  sum.AddValue(placed.columns);
  const GridNodes& nodes = grid.Nodes();
  // The same bytes mean other values under another encoding or scaling, so both are added.
  sum.AddValue(static_cast<int>(nodes.encoding));
  sum.AddValue(nodes.scaling.offset);
  sum.AddValue(nodes.scaling.scale);
  const std::size_t rowBytes =
      static_cast<std::size_t>(nodes.stride) * static_cast<std::size_t>(NodeBytes(nodes.encoding));
  // Going by each row's address leaves out whatever lies between rows in memory.
  for (std::int32_t r = 1; r <= nodes.rows; ++r) {
    sum.Add(nodes.Address(nodes.Index(1, r)), rowBytes);
  }
  return sum.Value();
}

}  // namespace quorvel
