#include "os/worker_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace quorvel {
namespace {

// Every task of every job runs once, whatever the crew's size (none: the
// waiting thread does them all), job after job on the same threads.
TEST(WorkerCrew, RunsEachTaskOnceJobAfterJob) {
  for (const int threads : {0, 1, 3}) {
    WorkerCrew crew(threads);
    for (const int count : {0, 1, 2, 7, 64}) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
      crew.Start(count, [&](int k) { ++runs[static_cast<std::size_t>(k)]; });
      crew.Wait();
      for (int k = 0; k < count; ++k) {
        EXPECT_EQ(runs[static_cast<std::size_t>(k)], 1) << threads << " threads, task " << k;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
