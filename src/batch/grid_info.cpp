#include "batch/grid_info.h"

#include <cstdio>

#include "batch/batch_run.h"
#include "grid/grid_summary.h"

namespace quorvel {

namespace {

void Row(std::ostream& out, const char* name, const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  out << name << text << '\n';
}

}  // namespace

int RunInfo(ProgramState& state, const FileArgument& grid, std::ostream& out, std::ostream& err) {
  const FileArgument files[3] = {grid, {"-"}, {"-"}};
  if (!SelectGridFor(state, files, err, err)) return BatchFailed;
  const GridSummary s = SummarizeGrid(state.Grid);
  out << "file        " << grid.Shown() << '\n';
  out << "format      " << s.format << '\n';
  Row(out, "south       ", "%14.6f", s.nodes.fi1);
  Row(out, "north       ", "%14.6f", s.nodes.fi2);
  Row(out, "west        ", "%14.6f", s.nodes.la1);
  Row(out, "east        ", "%14.6f", s.nodes.la2);
  Row(out, "lat step    ", "%14.9f", s.nodes.dfi);
  Row(out, "lon step    ", "%14.9f", s.nodes.dla);
  Row(out, "rows        ", "%7.0f", s.rows);
  Row(out, "columns     ", "%7.0f", s.columns);
  Row(out, "no data     ", "%7.0f", static_cast<double>(s.noData));
  Row(out, "minimum     ", "%14.4f", s.minimum);
  Row(out, "maximum     ", "%14.4f", s.maximum);
  out.flush();
  return BatchWritten;
}

}  // namespace quorvel
