#include "batch/stream_run.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "batch/batch_run.h"
#include "batch/point_file_look.h"
#include "batch/point_stream.h"
#include "os/parallel_bands.h"
#include "point_formats/field_error.h"
#include "point_tables/piece_pipeline.h"
#include "point_tables/run_over_row.h"
#include "point_tables/table_row_road.h"
#include "point_tables/table_start.h"
#include "points/output_to_file.h"
#include "program/dispatch.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Points done and points a second, on one line that is written over.
class ProgressLine {
 public:
  ProgressLine(bool shown, std::ostream& err) : shown_(shown), err_(err) {}
  void Update(std::int64_t points) {
    if (!shown_ || Clock::now() - last_ < std::chrono::milliseconds(100)) return;
    last_ = Clock::now();
    const double seconds = SecondsSince(start_);
    char line[96];
    std::snprintf(line, sizeof line, "\r%lld points, %.0f points/s   ",
                  static_cast<long long>(points), seconds > 0 ? points / seconds : 0.0);
    err_ << line << std::flush;
    written_ = true;
  }
  void Clear() {
    if (written_) err_ << '\r' << std::string(60, ' ') << '\r' << std::flush;
  }

 private:
  bool shown_;
  std::ostream& err_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_ = start_;
  bool written_ = false;
};

struct Totals {
  std::int64_t points = 0;
  std::int64_t lines = 0;  // the point file's lines read, a header's too
  std::int64_t written = 0;
  std::int64_t outside = 0;
  std::int64_t noData = 0;
  std::int64_t skipped = 0;
};

// Reads every row of input and writes its result to output, in file order.
// A bad line gives its error text; an input or output failure raises
// IoFailure.
std::optional<std::string> StreamPoints(const PieceRoad& road, PiecePipeline& pipeline,
                                        TextChannel& output, ProgressLine& progress,
                                        Totals& totals) {
  TextChannel channel;
  RunOverRow ranOver;
  Piece piece;
  PieceResult result;
  while (pipeline.Next(piece, result)) {
    const std::string* bytes = &piece.bytes;
    if (ranOver.Gathering()) {
      bytes = ranOver.Add(piece.bytes, piece.final);
      if (bytes == nullptr) continue;
      result = road.Read(bytes->data(), bytes->size(), piece.final, channel);
    } else if (result.unread) {
      result = road.Read(piece.bytes.data(), piece.bytes.size(), piece.final, channel);
    }
    WriteBlock(output, result.lines);
    CheckIo();
    totals.written += result.written;
    totals.outside += result.outside;
    totals.noData += result.noData;
    totals.skipped += result.skipped;
    if (result.end == PieceResult::End::Failed) {
      // "line N: ..." or, for a field, "line N, column C: ...".
      return "line " + std::to_string(totals.lines + result.failedLine) +
             (result.failure.starts_with("column ") ? ", " : ": ") + result.failure;
    }
    totals.points += result.points;
    totals.lines += result.lineCount;
    ranOver.Keep(result, *bytes);
    pipeline.HoldRows(ranOver.Gathering());
    progress.Update(totals.points);
  }
  CheckIo();  // a failed read of the input
  return std::nullopt;
}

}  // namespace

int RunStream(ProgramState& state, const StreamOptions& options, std::ostream& out,
              std::ostream& err) {
  const Clock::time_point start = Clock::now();
  std::ostream& statusOut = options.result.given == "-" ? err : out;
  const FileArgument files[3] = {options.grid, options.points, options.result};
  TextChannel& input = state.Points.File;
  TextChannel& output = state.Result.File;
  const int workers = options.workers > 0 ? options.workers : Cores();
  const PointFileRoad pointFileRoad(state.Grid.Loaded, state.Grid.Method);
  std::optional<TableRowRoad> tableRoad;
  if (options.table.in != PointLayout::Points) {
    tableRoad.emplace(state.Grid.Loaded, state.Grid.Method, options.table);
  }
  const PieceRoad& road = tableRoad ? static_cast<const PieceRoad&>(*tableRoad) : pointFileRoad;
  // A CSV or xyz file given as the program's own point file is read by its
  // rules, as on the table road, and named with the options that read it.
  const std::optional<TableLook> look = tableRoad ? std::nullopt : LookAtPointFile(options.points);
  // The point file's start: a byte-order mark taken, a CSV file's header
  // and the first row of a CSV or xyz file read before the rows. A fault
  // there is told after the grid's words.
  TableStart tableStart;
  bool started = true;
  std::optional<std::string> headerFault;
  TextStart pointFileStart = TextStart::Plain;
  auto readStart = [&](std::string& rest, bool& ended) {
    pointFileStart = SkipByteOrderMark(input);
    if (const char* refusal = WideTextRefusal(pointFileStart)) {
      headerFault = refusal;
      return;
    }
    if (!tableRoad || PendingIoCode() != 0) return;
    try {
      started = ReadTableStart(input, options.table.in, options.table.header, tableStart);
      rest = std::move(tableStart.rest);
      ended = tableStart.dataEnded;
    } catch (const FieldError& fault) {
      headerFault = std::string("line 1: ") + fault.what();
    }
  };
  // With workers, the point file is opened and read into pieces while the
  // grid loads; its rows are read once the grid is placed.
  std::optional<PiecePipeline> pipeline;
  PendingIo pointFileOpen;
  if (workers > 1) {
    AssignName(input, options.points.ChannelName());
    OpenRead(input);
    std::string rest;
    bool ended = false;
    if (PendingIoCode() == 0) readStart(rest, ended);
    pointFileOpen = PeekPendingIo();
    ClearPendingIoCode();
    if (pointFileOpen.code == 0) {
      pipeline.emplace(road, input, workers, options.readSize, /*gridPlaced=*/false,
                       std::move(rest), ended);
    }
  }
  if (!SelectGridFor(state, files, statusOut, err)) return BatchFailed;

  state.Points.FileName = options.points.ChannelName();
  state.Result.FileName = options.result.ChannelName();
  const std::string pointFile = "point file " + options.points.Shown();
  const std::string resultFile = options.result.given == "-"
                                     ? std::string("standard output")
                                     : "result file " + options.result.given;
  const std::string* concerning = &pointFile;
  Totals totals;
  ProgressLine progress(options.progress, err);
  std::optional<std::string> badLine;
  try {
    RefuseAnInputAsResult(state);
    // The point file was opened before the grid loaded; a failed open is
    // told now, in its place after the grid's words.
    RestorePendingIo(pointFileOpen);
    CheckIo();
    if (!pipeline) {
      AssignName(input, state.Points.FileName);
      OpenRead(input);
      CheckIo();
      std::string rest;
      bool ended = false;
      readStart(rest, ended);
      CheckIo();
      pipeline.emplace(road, input, workers == 1 ? 0 : workers, options.readSize,
                       /*gridPlaced=*/true, std::move(rest), ended);
    }
    if (tableRoad && !headerFault) {
      if (!started) {
        headerFault = "it holds no header";
      } else {
        try {
          tableRoad->TakeStart(tableStart);
        } catch (const FieldError& fault) {
          headerFault = fault.what();
        }
      }
    }
    if (!headerFault) {
      totals.lines = tableStart.headerLines;
      pipeline->GridPlaced();
      concerning = &resultFile;
      AssignName(output, state.Result.FileName);
      OpenWrite(output);
      CheckIo();
      if (tableRoad) {
        WriteBlock(output, tableRoad->ResultStart(tableStart, pointFileStart));
        CheckIo();
      }
      badLine = StreamPoints(road, *pipeline, output, progress, totals);
    } else {
      badLine = headerFault;
    }
    pipeline.reset();  // its threads end before the files are closed
    progress.Clear();
    if (!badLine && totals.points == 0) badLine = "it holds no point";
    if (!badLine) {
      CloseChannel(output);
      CheckIo();
    }
  } catch (const CommandRefused& refused) {
    pipeline.reset();
    err << "error: " << refused.what() << '\n';
    return BatchFailed;
  } catch (const IoFailure& failure) {
    pipeline.reset();
    progress.Clear();
    DiscardWrite(output);
    err << "error: " << FileFailureText(*concerning, failure, "quorvel-batch") << '\n';
    return BatchFailed;
  } catch (const std::bad_alloc&) {
    pipeline.reset();
    progress.Clear();
    DiscardWrite(output);
    ClearPendingIoCode();
    err << "error: out of memory\n";
    return BatchFailed;
  }
  CloseChannel(input);
  ClearPendingIoCode();
  if (badLine) {
    DiscardWrite(output);
    // Standard output keeps the lines before the bad one.
    if (IsOpen(output)) CloseChannel(output);
    ClearPendingIoCode();
    // As the table road names it: "point file P, line N: ..." or "point file P: ...".
    err << "error: " << pointFile << (badLine->starts_with("line ") ? ", " : ": ") << *badLine
        << TableLookHint(look) << '\n';
    return BatchFailed;
  }

  const char* status = totals.written == 0                  ? "No points inside grid area"
                       : totals.outside + totals.noData > 0 ? "Some points outside grid area"
                                                            : nullptr;
  if (status != nullptr) statusOut << "run: " << status << '\n' << std::flush;
  if (look) err << TableLookWarning(*look, options.points) << '\n' << std::flush;
  if (totals.skipped > 0) {
    err << "warning: " << pointFile << ": " << totals.skipped
        << (totals.skipped == 1 ? " row" : " rows")
        << " with an empty coordinate or height kept with no values\n"
        << std::flush;
  }
  if (!options.quiet) {
    char counts[200];
    if (tableRoad) {
      // Every row is written: with a value, skipped, or outside.
      std::snprintf(counts, sizeof counts,
                    "stream: %lld row%s written, %lld with values, %lld skipped, %lld outside",
                    static_cast<long long>(totals.points), totals.points == 1 ? "" : "s",
                    static_cast<long long>(totals.written), static_cast<long long>(totals.skipped),
                    static_cast<long long>(totals.outside));
    } else {
      std::snprintf(counts, sizeof counts, "stream: %lld points read, %lld written, %lld outside",
                    static_cast<long long>(totals.points), static_cast<long long>(totals.written),
                    static_cast<long long>(totals.outside));
    }
    // Grids of the text format have no nodes without data.
    char noData[64] = "";
    if (state.Grid.Loaded.Format() != GridFormat::Text) {
      std::snprintf(noData, sizeof noData, ", %lld with no data",
                    static_cast<long long>(totals.noData));
    }
    char time[32];
    std::snprintf(time, sizeof time, ", %.2f s\n", SecondsSince(start));
    err << counts << noData << time << std::flush;
  }
  return BatchWritten;
}

}  // namespace quorvel
