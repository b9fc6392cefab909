#include "serve/points_request.h"

#include <vector>

#include "point_formats/field_error.h"
#include "point_tables/table_options.h"
#include "point_tables/table_start.h"
#include "serve/request_refused.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace quorvel {

namespace {

bool FlagSet(const std::string& name, const std::string& value) {
  if (value.empty() || value == "1" || value == "true" || value == "yes") return true;
  if (value == "0" || value == "false" || value == "no") return false;
  throw RequestRefused(400, name, name + "=" + value + ": give true or false");
}

}  // namespace

PointsQuery ReadPointsQuery(const QueryParams& params) {
  for (const auto& [name, value] : params) {
    if (TableOptionsReader::IsFlag(name)) {
      FlagSet(name, value);
    } else if (!TableOptionsReader::TakesValue(name) && name != "grid" && name != "token") {
      throw RequestRefused(400, name, "unknown parameter " + name);
    }
  }
  if (params.count("in") == 0) throw RequestRefused(400, "in", "in is missing: give csv or xyz");
  // Read by the batch command's rules for its options; the files are the
  // body and the response.
  TableOptionsReader options;
  TableCall call;
  try {
    for (const auto& [name, value] : params) {
      if (TableOptionsReader::TakesValue(name)) {
        options.Take(name, value);
      } else if (TableOptionsReader::IsFlag(name) && FlagSet(name, value)) {
        options.Take(name);
      }
    }
    call = options.Finish();
  } catch (const TableOptionRefused& refused) {
    // The options as parameters: "--decimals x: ..." as "decimals x: ...".
    std::string reason = refused.what();
    for (std::size_t at; (at = reason.find("--")) != std::string::npos;) reason.erase(at, 2);
    throw RequestRefused(400, refused.Option(), reason);
  }
  if (!call.Table()) throw RequestRefused(400, "in", "in: give csv or xyz");
  return {call.table, call.method};
}

PointsBody::PointsBody(const LoadedGrid& grid, const PointsQuery& query, std::int64_t maxRows)
    : query_(query), road_(grid, query.method, query.table), maxRows_(maxRows) {}

void PointsBody::RefuseLine(std::int64_t line, const std::string& failure) const {
  // As the batch command tells it: "line N: ..." or "line N, column C: ...".
  throw RequestRefused(
      400, "body",
      "line " + std::to_string(line) + (failure.starts_with("column ") ? ", " : ": ") + failure);
}

bool PointsBody::TryStart(bool final, std::string& out) {
  TextChannel input;
  AssignName(input, "");
  OpenReadMemory(input, buffer_.data(), buffer_.size());
  const TextStart mark = SkipByteOrderMark(input);
  if (const char* refusal = WideTextRefusal(mark)) throw RequestRefused(400, "body", refusal);
  TableStart start;
  bool found = false;
  try {
    found = ReadTableStart(input, query_.table.in, query_.table.header, start);
  } catch (const FieldError& fault) {
    // A quoted field still open may close in what is still to come.
    if (!final) return false;
    throw RequestRefused(400, "body", std::string("line 1: ") + fault.what());
  }
  ClearPendingIoCode();
  const std::size_t used = MemoryOffset(input);
  // Read to the end of what has arrived: the first row may go on, and a
  // Ctrl-Z that ends what has arrived ends the data only if nothing follows.
  if (!final && (start.dataEnded || used >= buffer_.size())) return false;
  if (!found) throw RequestRefused(400, "body", "it holds no header");
  try {
    road_.TakeStart(start);
  } catch (const FieldError& fault) {
    throw RequestRefused(400, "body", fault.what());
  }
  out += road_.ResultStart(start, mark);
  lines_ = start.headerLines;
  dataEnded_ = start.dataEnded;
  std::string rest = std::move(start.rest);
  // A Ctrl-Z after the start is the rows' to judge, as on the batch
  // command's roads: the data's end where only line ends follow it, an
  // error where data does.
  if (!dataEnded_) rest.append(buffer_, used);
  buffer_ = std::move(rest);
  started_ = true;
  triedAt_ = 0;
  return true;
}

void PointsBody::Submit(std::string bytes, bool final, std::string& out) {
  Pending piece;
  piece.bytes = std::make_shared<const std::string>(std::move(bytes));
  piece.final = final;
  piece.result = std::async(std::launch::async, [road = &road_, bytes = piece.bytes, final] {
    TextChannel scratch;
    return road->Read(bytes->data(), bytes->size(), final, scratch);
  });
  pending_.push_back(std::move(piece));
  while (pending_.size() > PiecesInFlight) TakeOldest(out);
}

void PointsBody::TakeOldest(std::string& out) {
  Pending piece = std::move(pending_.front());
  pending_.pop_front();
  PieceResult result;
  const std::string* bytes = piece.bytes.get();
  if (ranOver_.Gathering()) {
    piece.result.wait();
    bytes = ranOver_.Add(*piece.bytes, piece.final);
    if (bytes == nullptr) return;
    result = road_.Read(bytes->data(), bytes->size(), piece.final, scratch_);
  } else {
    result = piece.result.get();
  }
  // Taken over whole where it starts the output: no copy of a piece's lines.
  if (out.empty()) {
    out = std::move(result.lines);
  } else {
    out += result.lines;
  }
  written_ += result.written;
  outside_ += result.outside + result.noData;
  if (result.end == PieceResult::End::Failed) {
    RefuseLine(lines_ + result.failedLine, result.failure);
  }
  rows_ += result.points;
  lines_ += result.lineCount;
  if (rows_ > maxRows_) {
    throw RequestRefused(413, "body", "more than " + std::to_string(maxRows_) + " rows");
  }
  ranOver_.Keep(result, *bytes);
}

void PointsBody::Take(const char* data, std::size_t size, std::string& out) {
  if (dataEnded_) return;
  buffer_.append(data, size);
  // Tried again only once what has arrived has doubled: a long start, or a
  // piece with no line end yet, is looked through in time in proportion to
  // it.
  if (buffer_.size() < PieceSize || buffer_.size() < 2 * triedAt_) return;
  triedAt_ = buffer_.size();
  if (!started_) {
    if (!TryStart(false, out)) return;
    triedAt_ = 0;
    if (buffer_.size() < PieceSize) return;
  }
  // Whole lines only; a CR at the very end may have its LF still to come.
  std::size_t cut = buffer_.find_last_of("\r\n");
  if (cut != std::string::npos && buffer_[cut] == '\r' && cut + 1 == buffer_.size()) {
    cut = cut == 0 ? std::string::npos : buffer_.find_last_of("\r\n", cut - 1);
  }
  if (cut == std::string::npos) return;
  // The piece keeps the buffer's bytes; only the part line after it is
  // copied.
  std::string piece = std::move(buffer_);
  buffer_.assign(piece, cut + 1);
  piece.resize(cut + 1);
  Submit(std::move(piece), false, out);
  triedAt_ = 0;
}

void PointsBody::Finish(std::string& out) {
  if (!started_) TryStart(true, out);
  Submit(std::move(buffer_), true, out);
  buffer_.clear();
  while (!pending_.empty()) TakeOldest(out);
  if (rows_ == 0) throw RequestRefused(400, "body", "it holds no point");
}

}  // namespace quorvel
