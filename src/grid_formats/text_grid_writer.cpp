#include "grid_formats/text_grid_writer.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "grid_formats/grid_header.h"
#include "grid_formats/header_rules.h"

namespace quorvel {

namespace {

// The fewest digits that read back as the same number: a float's as the
// number syntax reads it, whose rounding through extended precision keeps
// every such float.
template <typename T>
void AppendShortest(std::string& out, T value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// The header the grid is written with, refused where the format's rules do.
GridHeader TextHeader(const GridToWrite& grid) {
  const GridHeader header{grid.south,  grid.North(), grid.west,
                          grid.East(), grid.latStep, grid.lonStep};
  const std::string size = std::to_string(grid.rows) + " x " + std::to_string(grid.columns);
  switch (TestHeader(header)) {
    case HeaderVerdict::Valid:
      break;
    case HeaderVerdict::BrokenRules:
      throw GridWriteError("the text format cannot hold this grid: " + HeaderProblem(header));
    case HeaderVerdict::TooLarge:
      throw GridWriteError("the text format holds at most " + std::to_string(MaxGridDim) +
                           " rows and columns, and this grid has " + size +
                           "; cut it with --region or choose another format");
  }
  // The reader counts the nodes from the header: they must come out as these.
  const auto counted = [](double lower, double upper, double step) {
    return static_cast<std::int64_t>(std::nearbyintl(GridSizeBeforeRounding(lower, upper, step)));
  };
  if (counted(header.south, header.north, header.latStep) != grid.rows ||
      counted(header.west, header.east, header.lonStep) != grid.columns) {
    throw GridWriteError("the text format cannot place this grid's " + size +
                         " nodes by its bounds and steps");
  }
  return header;
}

}  // namespace

void WriteTextGrid(const GridToWrite& grid, GridByteSink& sink) {
  const GridHeader header = TextHeader(grid);
  std::string line;
  for (const double number :
       {header.south, header.north, header.west, header.east, header.latStep, header.lonStep}) {
    if (!line.empty()) line += ' ';
    AppendShortest(line, number);
  }
  line += '\n';
  sink.Write(line);

  std::vector<float> values(static_cast<std::size_t>(grid.columns));
  for (std::int32_t r = grid.rows - 1; r >= 0; --r) {
    grid.row(r, values.data());
    line.clear();
    for (std::int32_t c = 0; c < grid.columns; ++c) {
      const float v = values[static_cast<std::size_t>(c)];
      if (!std::isfinite(v)) {
        throw GridWriteError(std::string("the text format holds no ") +
                             (std::isnan(v) ? "nodes without data" : "infinite values") +
                             ", and the node at " + NodeNamed(r, c) +
                             (std::isnan(v) ? " has none" : " is infinite") +
                             "; choose GTX, ISG or GeoTIFF");
      }
      if (c > 0) line += ' ';
      AppendShortest(line, v);
    }
    line += '\n';
    sink.Write(line);
  }
}

}  // namespace quorvel
