/*
 * Threads sleep on started_ until next_ is below count_, then take task numbers one by one under
 * mutex_ and run them unlocked. Wait takes tasks on the calling thread too, then sleeps until none
 * is left or running. Start replaces task_ and the counters outright, so Wait must come between
 * two Starts.
 */
#include "os/worker_crew.h"

#include <system_error>
#include <utility>

namespace quorvel {

WorkerCrew::WorkerCrew(int threads) {
  for (int k = 0; k < threads; ++k) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // fewer threads; Wait does what none takes
    }
  }
}

WorkerCrew::~WorkerCrew() {
  {
    // Without the lock, a thread between its test and its sleep could miss the wake-up.
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerCrew::Start(int count, std::function<void(int)> task) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    task_ = std::move(task);
    next_ = 0;
    count_ = count;
  }
  started_.notify_all();
}

void WorkerCrew::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  RunTasks(lock);
  // Other threads may still be running their last tasks when none is left to take.
  finished_.wait(lock, [this] { return next_ == count_ && running_ == 0; });
}

void WorkerCrew::RunTasks(std::unique_lock<std::mutex>& lock) {
  while (next_ < count_) {
    const int k = next_++;
    ++running_;
    lock.unlock();
    task_(k);
    lock.lock();
    --running_;
  }
  if (running_ == 0) finished_.notify_all();
}

void WorkerCrew::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    started_.wait(lock, [this] { return stopping_ || next_ < count_; });
    if (stopping_) return;
    RunTasks(lock);
  }
}

}  // namespace quorvel
