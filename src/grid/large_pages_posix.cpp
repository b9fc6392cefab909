/*
 * Offers the kernel the whole 2 MiB pages inside the store's values for huge-page backing, a hint
 * whose result is not checked.
 */
#include <sys/mman.h>

#include <cstdint>

#include "grid/large_pages.h"

namespace quorvel {

void AdviseLargePages(GridStore& store) {
  constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(store.values.data());
  const auto end = begin + sizeof store.values;
  // The start rounds up and the end down, so the advice never reaches memory beside the values.
  const std::uintptr_t first = (begin + LargePage - 1) & ~(LargePage - 1);
  const std::uintptr_t last = end & ~(LargePage - 1);
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace quorvel
