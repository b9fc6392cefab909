#include "batch/point_stream.h"

#include "number_text/float_failure.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

// One point as read from the piece.
struct PointRead {
  std::string name;
  float lat = 0, lon = 0, value = 0;
};

// Reads the points of one piece. Each point's lookup waits until the next
// point has been read, so that its nodes, asked for ahead, are on their way
// from memory meanwhile.
class PieceReading {
 public:
  PieceReading(const LoadedGrid& grid, InterpolationMethod method, bool final, TextChannel& channel,
               PieceResult& piece)
      : grid_(grid), method_(method), final_(final), channel_(channel), piece_(piece) {}

  void ReadAll() {
    while (!AtEnd(channel_)) {
      const std::size_t start = MemoryOffset(channel_);
      PointRead& next = points_[(read_ + 1) % 2];
      std::string failure;
      bool nameOk = true;
      try {
        if (!ReadOrdinaryPointLine(channel_, next.name, next.lat, next.lon, next.value)) {
          ReadPointName(channel_, next.name, nameOk);
          ReadPointNumbers(channel_, next.lat, next.lon, next.value);
        }
      } catch (const Failure& error) {
        failure = error.what();
      }
      ClearPendingIoCode();
      const bool ranOver = !final_ && channel_.physicalEnd;
      if (failure.empty() && !ranOver && nameOk) grid_.Prefetch(next.lat, next.lon, method_);
      // The point before this one is done first: its failure comes first.
      if (!LookUpWaiting()) return;
      if (ranOver) {
        piece_.end = PieceResult::End::RanOver;
        piece_.runOverAt = start;
        return;
      }
      if (failure.empty() && !nameOk) failure = FailedNameProblem(next.name);
      if (!failure.empty()) {
        Fail(read_ + 1, failure);
        return;
      }
      ++read_;
      waiting_ = true;
    }
    LookUpWaiting();
  }

 private:
  // The lookup and result line of the point read last (number read_); false
  // when it failed.
  bool LookUpWaiting() {
    if (!waiting_) return true;
    waiting_ = false;
    PointRead& point = points_[read_ % 2];
    GridValue interpolated;
    try {
      interpolated = grid_.ValueAt(point.lat, point.lon, method_);
    } catch (const FloatFailure& error) {
      ClearPendingIoCode();
      Fail(read_, error.what());
      return false;
    }
    ++piece_.points;
    if (GetsAResultLine(interpolated)) {
      RightJustifyName(point.name);
      AppendResultLine(piece_.lines, point.name, point.lat, point.lon, point.value,
                       interpolated.value);
      ++piece_.written;
    } else if (interpolated.kind == GridValue::Kind::NoData) {
      ++piece_.noData;
    } else {
      ++piece_.outside;
    }
    return true;
  }

  void Fail(std::int64_t number, const std::string& failure) {
    piece_.end = PieceResult::End::Failed;
    piece_.failedPoint = number;
    piece_.failure = failure;
  }

  const LoadedGrid& grid_;
  const InterpolationMethod method_;
  const bool final_;
  TextChannel& channel_;
  PieceResult& piece_;
  PointRead points_[2];
  std::int64_t read_ = 0;  // points read whole
  bool waiting_ = false;   // the point read last awaits its lookup
};

}  // namespace

PieceResult ReadPiece(const LoadedGrid& grid, InterpolationMethod method, const char* data,
                      std::size_t size, bool final, TextChannel& channel) {
  PieceResult piece;
  piece.lines.reserve(size + size / 4 * 3);  // a line of 33 bytes gives one of 56
  OpenReadMemory(channel, data, size);
  PieceReading(grid, method, final, channel, piece).ReadAll();
  piece.lineCount = piece.points;
  piece.failedLine = piece.failedPoint;
  return piece;
}

}  // namespace quorvel
