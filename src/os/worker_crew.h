#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel {

// Threads kept for a run of small jobs, so that each job does not pay for
// starting threads: Start hands out the tasks 0 to count - 1 of a job to the
// crew, and Wait returns once all are done. The caller may do other work in
// between. With no thread to be had, Wait does the tasks itself.
class WorkerCrew {
 public:
  explicit WorkerCrew(int threads);
  ~WorkerCrew();
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

  // task(k) must not throw.
  void Start(int count, std::function<void(int)> task);
  void Wait();

 private:
  void Work();
  // Takes and runs tasks until none is left; called with the lock held.
  void RunTasks(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable started_, finished_;
  std::function<void(int)> task_;
  int next_ = 0, count_ = 0, running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quorvel
