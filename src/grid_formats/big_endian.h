/*
 * Turns big-endian bytes into native integers and floats: the 32- and 64-bit reads copy the bytes
 * out and swap them on a little-endian processor, and the signed and floating ones reinterpret
 * those bits.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "os/processor.h"

namespace quorvel {

// Numbers stored most significant byte first, read from unaligned bytes.
inline std::uint32_t BigEndianUint32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return std::endian::native == std::endian::big ? v : processor::ByteSwap(v);
}
inline std::uint64_t BigEndianUint64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return std::endian::native == std::endian::big ? v : processor::ByteSwap(v);
}
inline std::uint16_t BigEndianUint16(const char* p) {
  // Unsigned bytes keep one of 0x80 or more from sign-extending over the high half: 0x01 0x80
  // gives 256 | 128 = 384.
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}
inline std::int32_t BigEndianInt32(const char* p) {
  return static_cast<std::int32_t>(BigEndianUint32(p));
}
inline float BigEndianFloat(const char* p) { return std::bit_cast<float>(BigEndianUint32(p)); }
inline double BigEndianDouble(const char* p) { return std::bit_cast<double>(BigEndianUint64(p)); }

}  // namespace quorvel
