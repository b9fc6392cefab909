/*
 * Advises the kernel to use huge pages for the whole 2 MiB blocks inside a memory range.
 */
#include <sys/mman.h>

#include <cstdint>

#include "os/large_pages.h"

namespace quorvel {

void AdviseLargePages(void* begin, std::size_t bytes) {
  constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const auto end = start + bytes;
  // Rounds the start up and the end down: 3 to 9 MiB becomes 4 to 8 MiB.
  const std::uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
  const std::uintptr_t last = end & ~(LargePage - 1);
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace quorvel
