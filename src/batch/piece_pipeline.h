#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/piece_reader.h"
#include "batch/point_stream.h"
#include "grid/loaded_grid.h"
#include "number_text/io_failure.h"
#include "number_text/text_channel.h"

namespace quorvel {

// Reads the pieces of a point file on one thread, reads their points on
// worker threads, and hands the results back in file order. Pieces in
// flight are bounded, so memory does not grow with the file. With no
// workers, each piece is read when it is asked for, on the caller's thread.
class PiecePipeline {
 public:
  // With gridPlaced false, the file is read into pieces at once, but no
  // point is looked up until GridPlaced: the grid may load meanwhile.
  PiecePipeline(const LoadedGrid& grid, InterpolationMethod method, TextChannel& input, int workers,
                std::size_t readSize = PieceReader::DefaultReadSize, bool gridPlaced = true);
  ~PiecePipeline();
  PiecePipeline(const PiecePipeline&) = delete;
  PiecePipeline& operator=(const PiecePipeline&) = delete;

  // The next piece in file order and what its points gave; false after the
  // last. A failed read of the input leaves its code pending on the caller's
  // thread.
  bool Next(Piece& piece, PieceResult& result);

  // The grid is loaded: the points may be looked up in it.
  void GridPlaced();

 private:
  struct Done {
    Piece piece;
    PieceResult result;
  };

  // Runs a thread's work. What it raises (memory running out) stops the
  // pipeline and is raised again in the caller, by Next.
  void Guarded(void (PiecePipeline::*work)());
  void StopThreads();
  void ReadPieces();
  void ReadPoints();

  const LoadedGrid& grid_;
  const InterpolationMethod method_;
  std::atomic<bool> stop_{false};
  PieceReader reader_;
  std::unique_ptr<TextChannel> inlineChannel_;  // for reading without workers
  const std::size_t maxInFlight_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> waiting_;  // read, not yet taken by a worker, in file order
  std::map<std::int64_t, Done> done_;
  std::size_t inFlight_ = 0;  // read and not yet handed back
  std::int64_t produced_ = 0;
  std::int64_t next_ = 0;
  bool readerEnded_ = false;
  bool gridPlaced_ = true;
  PendingIo readFailure_;
  std::exception_ptr failure_;

  std::vector<std::thread> threads_;
};

}  // namespace quorvel
