/*
 * Begins with no limit and lowers it by each figure the system gives, so that a figure it
 * withholds leaves the other one standing.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "os/memory_limit.h"

namespace quorvel {

std::uint64_t MemoryLimitBytes() {
  std::uint64_t limit = UINT64_MAX;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    limit = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  }
  rlimit addressSpace{};
  if (::getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
    // rlim_cur is the soft limit, the one the system enforces.
    limit = std::min<std::uint64_t>(limit, addressSpace.rlim_cur);
  }
  return limit;
}

}  // namespace quorvel
