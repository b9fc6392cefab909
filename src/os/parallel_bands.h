#pragma once

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvel {

// The processor's cores, one at the least when the system does not tell.
inline int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// How many bands to cut count items into: one a core, one only when count is
// under alone (a thread costs more than it saves there), never more than
// count.
inline int BandsFor(std::int64_t count, std::int64_t alone) {
  if (count < alone) return 1;
  return static_cast<int>(std::clamp<std::int64_t>(count, 1, Cores()));
}

// Runs work(band, first, end) for each of bands bands of the items [0,
// count), all at once, and returns when all are done. A band whose thread
// cannot start runs on the calling thread. work must not throw.
template <typename Work>
void RunInBands(std::int64_t count, int bands, const Work& work) {
  std::vector<std::thread> threads;
  for (int b = 0; b < bands; ++b) {
    const std::int64_t first = count * b / bands, end = count * (b + 1) / bands;
    try {
      if (b + 1 == bands) {
        work(b, first, end);
      } else {
        threads.emplace_back([&work, b, first, end] { work(b, first, end); });
      }
    } catch (const std::system_error&) {
      work(b, first, end);  // no thread to be had: this one does it
    }
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace quorvel
