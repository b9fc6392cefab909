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

// The point file's start: a byte-order mark taken, a CSV file's header and
// the first row of a CSV or xyz file read before the rows. A fault there is
// told after the grid's words.
struct PointFileStart {
  TableStart table;
  bool started = true;  // a CSV or xyz file's start was found
  std::optional<std::string> fault;
  TextStart mark = TextStart::Plain;

  // Reads it from input: rest the bytes read past it, ended the data ended
  // in them.
  void Read(TextChannel& input, const PointTableOptions& options, bool tableRoad, std::string& rest,
            bool& ended) {
    mark = SkipByteOrderMark(input);
    if (const char* refusal = WideTextRefusal(mark)) {
      fault = refusal;
      return;
    }
    if (!tableRoad || PendingIoCode() != 0) return;
    try {
      started = ReadTableStart(input, options.in, options.header, table);
      rest = std::move(table.rest);
      ended = table.dataEnded;
    } catch (const FieldError& refused) {
      fault = std::string("line 1: ") + refused.what();
    }
  }

  // Gives a CSV or xyz file's start to its road, once the grid is loaded.
  void TakeInto(TableRowRoad& road) {
    if (fault) return;
    if (!started) {
      fault = "it holds no header";
      return;
    }
    try {
      road.TakeStart(table);
    } catch (const FieldError& refused) {
      fault = refused.what();
    }
  }
};

// Opens the point file, reads its start and makes the pipeline that cuts
// it into pieces (ahead of the grid, with gridPlaced false); a failure to
// open or read it is left pending, and then no pipeline is made.
void StartReading(TextChannel& input, const StreamOptions& options, bool tableRoad,
                  const PieceRoad& road, int workers, bool gridPlaced, PointFileStart& start,
                  std::optional<PiecePipeline>& pipeline) {
  AssignName(input, options.points.ChannelName());
  OpenRead(input);
  if (PendingIoCode() != 0) return;
  std::string rest;
  bool ended = false;
  start.Read(input, options.table, tableRoad, rest, ended);
  if (PendingIoCode() != 0) return;
  pipeline.emplace(road, input, workers, options.readSize, gridPlaced, std::move(rest), ended);
}

// A bad line ends the run: a result file stays as it was, while standard
// output keeps the lines before it; told as the table road names it,
// "point file P, line N: ..." or "point file P: ...".
void RefuseBadLine(TextChannel& output, const std::string& pointFile, const std::string& badLine,
                   const std::optional<TableLook>& look, std::ostream& err) {
  DiscardWrite(output);
  if (IsOpen(output)) CloseChannel(output);
  ClearPendingIoCode();
  err << "error: " << pointFile << (badLine.starts_with("line ") ? ", " : ": ") << badLine
      << TableLookHint(look) << '\n';
}

// What a run that wrote its result tells after it: its status, the
// warnings, and unless quiet the summary line.
void ReportWrittenRun(const Totals& totals, bool tableRoad, GridFormat format,
                      const std::optional<TableLook>& look, const StreamOptions& options,
                      Clock::duration took, std::ostream& statusOut, std::ostream& err) {
  const std::string pointFile = "point file " + options.points.Shown();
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
    if (format != GridFormat::Text) {
      std::snprintf(noData, sizeof noData, ", %lld with no data",
                    static_cast<long long>(totals.noData));
    }
    char time[32];
    std::snprintf(time, sizeof time, ", %.2f s\n", std::chrono::duration<double>(took).count());
    err << counts << noData << time << std::flush;
  }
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
  PointFileStart fileStart;
  // With workers, the point file is opened and read into pieces while the
  // grid loads; its rows are read once the grid is placed.
  std::optional<PiecePipeline> pipeline;
  PendingIo pointFileOpen;
  if (workers > 1) {
    StartReading(input, options, tableRoad.has_value(), road, workers, /*gridPlaced=*/false,
                 fileStart, pipeline);
    pointFileOpen = PeekPendingIo();
    ClearPendingIoCode();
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
      StartReading(input, options, tableRoad.has_value(), road, workers == 1 ? 0 : workers,
                   /*gridPlaced=*/true, fileStart, pipeline);
      CheckIo();
    }
    if (tableRoad) fileStart.TakeInto(*tableRoad);
    if (!fileStart.fault) {
      totals.lines = fileStart.table.headerLines;
      pipeline->GridPlaced();
      concerning = &resultFile;
      AssignName(output, state.Result.FileName);
      OpenWrite(output);
      CheckIo();
      if (tableRoad) {
        WriteBlock(output, tableRoad->ResultStart(fileStart.table, fileStart.mark));
        CheckIo();
      }
      badLine = StreamPoints(road, *pipeline, output, progress, totals);
    } else {
      badLine = fileStart.fault;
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
    RefuseBadLine(output, pointFile, *badLine, look, err);
    return BatchFailed;
  }

  ReportWrittenRun(totals, tableRoad.has_value(), state.Grid.Loaded.Format(), look, options,
                   Clock::now() - start, statusOut, err);
  return BatchWritten;
}

}  // namespace quorvel
