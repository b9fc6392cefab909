#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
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

// Runs work(first, end) over the items [0, count) in bands of at most
// bandSize items, which up to threads threads (the calling thread one of
// them) take in turn, each as soon as it is free: a slow band holds up no
// other. Before each band it takes, the calling thread asks carryOn(); once
// that says false, or work returns false, no band is begun any more, and
// the call returns when the bands begun have ended. carryOn runs on the
// calling thread only, so it may touch what only that thread may; if it
// throws, the exception is thrown on once the bands begun have ended. work
// must not throw.
template <typename Work, typename CarryOn>
void RunInTakenBands(std::int64_t count, std::int64_t bandSize, int threads, const Work& work,
                     const CarryOn& carryOn) {
  const std::int64_t bands = (count + bandSize - 1) / bandSize;
  std::atomic<std::int64_t> next{0};
  std::atomic<bool> stop{false};
  const auto takeBand = [&] {
    const std::int64_t band = next.fetch_add(1, std::memory_order_relaxed);
    if (band >= bands) return false;
    const std::int64_t first = band * bandSize;
    if (!work(first, std::min(count, first + bandSize))) stop = true;
    return true;
  };
  std::vector<std::thread> helpers;
  const int wanted = static_cast<int>(std::clamp<std::int64_t>(bands, 1, threads));
  for (int t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back([&] {
        while (!stop && takeBand()) {
        }
      });
    } catch (const std::system_error&) {
      break;  // no thread to be had: those started and this one do it all
    }
  }
  std::exception_ptr thrown;
  try {
    while (!stop && next.load(std::memory_order_relaxed) < bands) {
      if (!carryOn()) break;
      if (!takeBand()) break;
    }
  } catch (...) {
    thrown = std::current_exception();
  }
  stop = true;
  for (std::thread& helper : helpers) helper.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace quorvel
