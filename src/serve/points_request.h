#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "point_tables/run_over_row.h"
#include "point_tables/table_row_road.h"
#include "grid/loaded_grid.h"
#include "serve/query_params.h"

namespace quorvel {

// POST /v1/points: the table options of the query (in, out, lat, lon,
// height, value-name, decimals, to-orthometric, to-ellipsoidal, no-header,
// allow-ragged, method), read by the batch command's own rules. Raises
// RequestRefused (400) naming the parameter.
struct PointsQuery {
  PointTableOptions table;
  InterpolationMethod method = InterpolationMethod::Bilinear;
};
PointsQuery ReadPointsQuery(const QueryParams& params);

// A CSV or xyz body read through the batch command's table road as it
// arrives, in pieces cut at line ends, and its result written: the same
// bytes as quorvel-batch --in ... GRID FILE - gives. As on the stream road,
// a few pieces are read at once on threads of their own, their results
// taken in order, and a row that runs over the end of its piece is read
// again with the next, once the bytes gathered since have doubled (the
// next piece's own reading, from a wrong start, is then not used). Raises
// RequestRefused: 400 for a row the road refuses ("line N, column C: ..."
// as the batch command tells it), 413 beyond the most rows.
class PointsBody {
 public:
  PointsBody(const LoadedGrid& grid, const PointsQuery& query, std::int64_t maxRows);

  // The next bytes of the body; result bytes, once known, appended to out.
  void Take(const char* data, std::size_t size, std::string& out);
  // The body has ended: the rest of the result appended to out.
  void Finish(std::string& out);

  std::int64_t Rows() const { return rows_; }
  std::int64_t Outside() const { return outside_; }
  std::int64_t WithValues() const { return written_; }

  // Bytes gathered before a piece is read.
  static constexpr std::size_t PieceSize = 1024 * 1024;

 private:
  // A piece being read, on a thread of its own.
  struct Pending {
    std::shared_ptr<const std::string> bytes;
    bool final = false;
    std::future<PieceResult> result;
  };
  // Pieces read at once: a few more than the two cores it was measured on,
  // so that they stay busy while the body arrives.
  static constexpr std::size_t PiecesInFlight = 4;

  // Reads the file's start (header and first row) from what has arrived;
  // false while more is needed.
  bool TryStart(bool final, std::string& out);
  // Starts reading the piece; takes the oldest pieces' results beyond the
  // ones in flight.
  void Submit(std::string bytes, bool final, std::string& out);
  // The oldest piece's result, written to out and counted.
  void TakeOldest(std::string& out);
  [[noreturn]] void RefuseLine(std::int64_t line, const std::string& failure) const;

  PointsQuery query_;
  TableRowRoad road_;
  std::int64_t maxRows_;
  bool started_ = false;
  bool dataEnded_ = false;   // a Ctrl-Z ended the data: the rest is not read
  std::string buffer_;       // arrived, not cut into a piece yet
  std::size_t triedAt_ = 0;  // buffer_'s size when it was last tried
  std::deque<Pending> pending_;
  // A row that ran over the end of its piece, with every byte after its
  // start, and its size when it was last read.
  RunOverRow ranOver_;
  std::int64_t lines_ = 0;  // lines read, the header's too
  std::int64_t rows_ = 0, written_ = 0, outside_ = 0;
  TextChannel scratch_;
};

}  // namespace quorvel
