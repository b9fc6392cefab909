#pragma once

#include <cstdint>

namespace quorvel::processor {

// What the system asks of the processor through the compiler's own words,
// in one place: what the standard library does not say.

inline std::uint32_t ByteSwap(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t ByteSwap(std::uint64_t v) { return __builtin_bswap64(v); }

// A hint to fetch the memory at address ahead of its use; changes nothing.
// The empty volatile asm keeps the hint: a function whose only work is a
// hint looks to the compiler like one that does nothing, and it drops the
// calls of such a function that it has not inlined yet.
inline void Prefetch(const void* address) {
  __builtin_prefetch(address);
  __asm__ volatile("" : : "r"(address));
}

// The x87 unit's control word: rounding, precision and the exceptions that
// trap, for the calling thread.
inline std::uint16_t X87ControlWord() {
  std::uint16_t control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}
inline void LoadX87ControlWord(std::uint16_t control) {
  __asm__ volatile("fldcw %0" : : "m"(control));
}

}  // namespace quorvel::processor
