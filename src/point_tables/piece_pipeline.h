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

#include "point_tables/piece_reader.h"
#include "point_tables/piece_result.h"
#include "point_tables/piece_road.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace quorvel {

// Reads the pieces of a point file on one thread, reads their points on
// worker threads, and hands the results back in file order. Pieces in
// flight are bounded, so memory does not grow with the file. With no
// workers, each piece is read when it is asked for, on the caller's thread.
class PiecePipeline {
 public:
  // The road reads each piece's rows. With gridPlaced false, the file is
  // read into pieces at once, but no row is read until GridPlaced: the grid
  // may load (and the road be made ready) meanwhile. start: bytes already
  // read from the input, which come first; startEndsData: the data ended
  // within them.
  PiecePipeline(const PieceRoad& road, TextChannel& input, int workers,
                std::size_t readSize = PieceReader::DefaultReadSize, bool gridPlaced = true,
                std::string start = {}, bool startEndsData = false);
  ~PiecePipeline();
  PiecePipeline(const PiecePipeline&) = delete;
  PiecePipeline& operator=(const PiecePipeline&) = delete;

  // The next piece in file order and what its points gave; false after the
  // last. A failed read of the input leaves its code pending on the caller's
  // thread.
  bool Next(Piece& piece, PieceResult& result);

  // The grid is loaded: the points may be looked up in it.
  void GridPlaced();

  // While held, pieces are handed back with their rows unread
  // (PieceResult::unread): the caller is gathering a row that began before
  // them, and reads them itself, so that no worker reads rows in vain.
  void HoldRows(bool hold) { holding_.store(hold); }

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

  const PieceRoad& road_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> holding_{false};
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
