/*
 * Runs a reader thread and worker threads around one mutex and one condition variable. ReadPieces
 * queues pieces in waiting_, ReadPoints takes them, reads their rows through the shared road and
 * files the results in done_ by sequence number, and Next hands them out in that order. A thread
 * that changes what another waits for notifies all, as the waits differ. Without threads, Next
 * does both steps itself. The road and the input are held by reference and must outlive the
 * pipeline.
 */
#include "point_tables/piece_pipeline.h"

#include <algorithm>
#include <system_error>

#include "text_files/io_failure.h"

namespace quorvel {

PiecePipeline::PiecePipeline(const PieceRoad& road, TextChannel& input, int workers,
                             std::size_t readSize, bool gridPlaced, std::string start,
                             bool startEndsData)
    : road_(road),
      reader_(input, stop_, readSize, std::move(start), startEndsData, road.DataEndsAtCtrlZ()),
      maxInFlight_(static_cast<std::size_t>(std::max(workers, 1) + 2)),
      gridPlaced_(gridPlaced) {
  if (workers > 0) {
    // The workers first and the reader last: until the reader runs, nothing
    // has been read, and a pipeline whose threads cannot all be started reads
    // in the caller's thread instead.
    try {
      for (int i = 0; i < workers; ++i) {
        threads_.emplace_back(&PiecePipeline::Guarded, this, &PiecePipeline::ReadPoints);
      }
      threads_.emplace_back(&PiecePipeline::Guarded, this, &PiecePipeline::ReadPieces);
      return;
    } catch (const std::system_error&) {
      // The threads that did start are joined first. Then stop_ is cleared, because reader_
      // watches the same flag and would otherwise give no piece to the caller's thread.
      StopThreads();
      stop_.store(false);
    }
  }
  inlineChannel_ = std::make_unique<TextChannel>();
}

void PiecePipeline::StopThreads() {
  {
    // The flag is set under the lock so that no thread can test its condition, miss the notice and
    // then sleep for good, which would hang the join.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void PiecePipeline::Guarded(void (PiecePipeline::*work)()) {
  try {
    (this->*work)();
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first failure is kept; later ones may only follow from the stop.
    if (!failure_) failure_ = std::current_exception();
    stop_.store(true);
    changed_.notify_all();
  }
}

PiecePipeline::~PiecePipeline() { StopThreads(); }

void PiecePipeline::ReadPieces() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // With 4 workers at most 6 pieces are in flight, finished ones not yet handed back included,
      // so a slow caller holds the reader back.
      changed_.wait(lock, [&] { return stop_.load() || inFlight_ < maxInFlight_; });
      if (stop_.load()) break;
    }
    Piece piece;
    const bool more = reader_.Next(piece);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!more) {
      // The code of a failed read is pending on this thread; it is handed to
      // the caller's.
      readFailure_ = PeekPendingIo();
      ClearPendingIoCode();
      break;
    }
    waiting_.push_back(std::move(piece));
    ++inFlight_;
    ++produced_;
    changed_.notify_all();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  readerEnded_ = true;
  changed_.notify_all();
}

void PiecePipeline::ReadPoints() {
  UseExtendedPrecision();
  TextChannel channel;
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] {
        return stop_.load() || (gridPlaced_ && (!waiting_.empty() || readerEnded_));
      });
      // An empty queue here means that the reader has ended, so no more work will come.
      if (stop_.load() || waiting_.empty()) return;
      // The oldest piece first: the caller waits for them in order.
      piece = std::move(waiting_.front());
      waiting_.pop_front();
    }
    PieceResult result;
    if (holding_.load()) {
      result.unread = true;
    } else {
      result = road_.Read(piece.bytes.data(), piece.bytes.size(), piece.final, channel);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The number is copied out before the piece is moved into the map.
    const std::int64_t sequence = piece.sequence;
    done_.emplace(sequence, Done{std::move(piece), std::move(result)});
    changed_.notify_all();
  }
}

void PiecePipeline::GridPlaced() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    gridPlaced_ = true;
  }
  changed_.notify_all();
}

bool PiecePipeline::Next(Piece& piece, PieceResult& result) {
  // This path does not look at gridPlaced_, so the caller must have the road ready before calling
  // Next.
  if (inlineChannel_ != nullptr) {
    if (!reader_.Next(piece)) return false;
    result = PieceResult();
    result.unread = holding_.load();
    if (!result.unread) {
      result = road_.Read(piece.bytes.data(), piece.bytes.size(), piece.final, *inlineChannel_);
    }
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] {
    return failure_ || done_.count(next_) > 0 || (readerEnded_ && next_ == produced_);
  });
  if (failure_) std::rethrow_exception(failure_);
  const auto found = done_.find(next_);
  if (found == done_.end()) {
    // The failure is restored only once the pieces read before it have been handed back.
    if (readFailure_.code != 0) RestorePendingIo(readFailure_);
    return false;
  }
  piece = std::move(found->second.piece);
  result = std::move(found->second.result);
  done_.erase(found);
  ++next_;
  // The place is freed only now, which lets a waiting reader go on.
  --inFlight_;
  changed_.notify_all();
  return true;
}

}  // namespace quorvel
