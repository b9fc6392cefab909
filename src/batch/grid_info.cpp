/*
 * Opens a grid, has it summarized and prints the summary as aligned rows of name and value. The
 * numbers go through Row, whose callers pad the names themselves.
 */
#include "batch/grid_info.h"

#include <cstdio>

#include "batch/batch_form.h"
#include "batch/batch_run.h"
#include "grid/grid_summary.h"

namespace quorvel {

namespace {

void Row(std::ostream& out, const char* name, const char* format, double value) {
  char text[96];
  // snprintf cuts a longer number to the 95 characters that fit before the closing null.
  std::snprintf(text, sizeof text, format, value);
  out << name << text << '\n';
}

}  // namespace

int RunInfo(const FileArgument& grid, std::ostream& out, std::ostream& err, const char* program) {
  // The command ends with its lines: the grid file may be looked up in place.
  const std::optional<LoadedGrid> loaded = OpenGridFor(grid, true, err, err, program);
  // The opening's statuses went to err with its errors, so out holds the table alone, and nothing
  // when no grid was loaded.
  if (!loaded) return BatchFailed;
  const GridSummary s = SummarizeGrid(*loaded);
  out << "file        " << grid.Shown() << '\n';
  out << "format      " << s.format << '\n';
  for (const auto& [name, text] : s.details) {
    // Pads a name to 12 columns: 5 letters get 7 spaces, while 12 or more get one, so name and
    // text never touch.
    out << name << std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') << text << '\n';
  }
  Row(out, "south       ", "%14.6f", s.nodes.south);
  Row(out, "north       ", "%14.6f", s.nodes.north);
  Row(out, "west        ", "%14.6f", s.nodes.west);
  Row(out, "east        ", "%14.6f", s.nodes.east);
  Row(out, "lat step    ", "%14.9f", s.nodes.latStep);
  Row(out, "lon step    ", "%14.9f", s.nodes.lonStep);
  Row(out, "rows        ", "%7.0f", s.rows);
  Row(out, "columns     ", "%7.0f", s.columns);
  Row(out, "no data     ", "%7.0f", static_cast<double>(s.noData));
  Row(out, "minimum     ", "%14.4f", s.minimum);
  Row(out, "maximum     ", "%14.4f", s.maximum);
  out.flush();
  return BatchWritten;
}

}  // namespace quorvel
