/*
 * One system query gives both figures; when it fails, UINT64_MAX stands for no known limit.
 */
#include <windows.h>

#include <algorithm>

#include "os/memory_limit.h"

namespace quorvel {

std::uint64_t MemoryLimitBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return UINT64_MAX;
  return std::min<std::uint64_t>(status.ullTotalPhys, status.ullTotalVirtual);
}

}  // namespace quorvel
