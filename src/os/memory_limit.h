#pragma once

#include <cstdint>

namespace quorvel {

// The most memory this process may hope to use: its address-space limit
// (ulimit -v) or the machine's memory, the smaller.
std::uint64_t MemoryLimitBytes();

}  // namespace quorvel
