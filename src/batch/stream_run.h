#pragma once

#include <ostream>

#include "batch/batch_form.h"
#include "point_tables/piece_reader.h"
#include "point_formats/point_table_options.h"
#include "program/program_state.h"

namespace quorvel {

struct StreamOptions {
  FileArgument grid;
  FileArgument points{"-"};
  FileArgument result{"-"};
  // Threads that read points; 0 for one a core. With one, no thread is
  // started: the points are read in a plain loop.
  int workers = 0;
  // A progress line on err, at most ten times a second.
  bool progress = false;
  // No summary line at the end.
  bool quiet = false;
  // The bytes one read of the point file asks for; pieces are about as large.
  std::size_t readSize = PieceReader::DefaultReadSize;
  // The point file's and the result's layouts: the program's own, or CSV or
  // xyz rows with their values (and converted heights) added.
  PointTableOptions table{};
};

// The stream road of the batch command: "Select grid" as in the window, then
// every point of the point file, read by the rules of "Select point file" but
// never held in a table, and its result line, as "Output to file" writes it,
// written as soon as the points before it are. Any number of points, in
// memory that does not grow with them. A CSV or xyz point file's rows are
// read and written likewise, every row in its place. A bad line ends the run
// (error: line N: ...); a result file is replaced only by a complete run.
// Returns the exit status, as RunBatch.
int RunStream(ProgramState& state, const StreamOptions& options, std::ostream& out,
              std::ostream& err);

}  // namespace quorvel
