#include <atomic>
#include <cstddef>

#include "os/file_system.h"

namespace quorvel::file_system {

namespace {

// The bytes writes may still take, or -1 while no failure is injected.
std::atomic<long long> budget{-1};

}  // namespace

void FailWritesAfter(std::size_t bytes) { budget.store(static_cast<long long>(bytes)); }

void StopFailingWrites() { budget.store(-1); }

bool InjectedLimitAllows(std::size_t& size) {
  long long left = budget.load(std::memory_order_relaxed);
  if (left < 0) return true;
  if (left == 0) return size == 0;
  if (static_cast<long long>(size) > left) size = static_cast<std::size_t>(left);
  budget.fetch_sub(static_cast<long long>(size));
  return true;
}

}  // namespace quorvel::file_system
