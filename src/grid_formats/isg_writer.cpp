/*
 * Turns a grid into ISG text and passes it to the sink piece by piece: the whole header in one
 * write, then one write for each row. Bounds, steps and node values go through AppendShortest, so
 * the text does not depend on the locale. One value buffer and one line buffer serve all the rows,
 * so the text of the whole grid is not held in memory.
 */
#include "grid_formats/isg_writer.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace quorvel {

namespace {

// The float and its text must stay the same number: values are checked against the one, and the
// other is written for NaN.
constexpr float IsgNoData = -9999.0f;
constexpr const char* IsgNoDataText = "-9999.0000";

// The fewest digits that read back as the same number.
template <typename T>
void AppendShortest(std::string& out, T value) {
  // The longest shortest form of a double takes 24 characters, so 32 suffice and the error code
  // needs no check.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void Line(std::string& out, const char* key, const std::string& value) {
  std::string padded = key;
  // Keys must stay under 15 characters, as resize would cut a longer one; the longest here, "map
  // projection", has 14.
  padded.resize(15, ' ');
  out += padded + value + '\n';
}

std::string Shortest(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

}  // namespace

void WriteIsg(const GridToWrite& grid, GridByteSink& sink) {
  std::string head = "begin_of_head ================================================\n";
  // Words ISG leaves open are "---"; a name without blanks keeps the line one
  // field.
  std::string name = grid.name.empty() ? "---" : grid.name;
  for (char& c : name) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
  }
  Line(head, "model name", ": " + name);
  Line(head, "model year", ": ---");
  Line(head, "model type", ": ---");
  Line(head, "data type", grid.geoidHeights ? ": geoid" : ": ---");
  Line(head, "data units", grid.geoidHeights ? ": meters" : ": ---");
  Line(head, "data format", ": grid");
  Line(head, "data ordering", ": N-to-S, W-to-E");
  Line(head, "ref ellipsoid", ": ---");
  Line(head, "ref frame", ": ---");
  Line(head, "height datum", ": ---");
  Line(head, "tide system", ": ---");
  Line(head, "coord type", ": geodetic");
  Line(head, "coord units", ": deg");
  Line(head, "map projection", ": ---");
  Line(head, "EPSG code", ": ---");
  // The bounds at the cells' edges, each node at its cell's centre (nrows =
  // span / step), as the format description's own example has them and as
  // GDAL's ISG driver places them.
  Line(head, "lat min", "= " + Shortest(grid.south - grid.latStep / 2));
  Line(head, "lat max", "= " + Shortest(grid.North() + grid.latStep / 2));
  Line(head, "lon min", "= " + Shortest(grid.west - grid.lonStep / 2));
  Line(head, "lon max", "= " + Shortest(grid.East() + grid.lonStep / 2));
  // For example, nodes at 40, 40.5 and 41 give bounds 39.75 and 41.25, and 1.5 / 0.5 = 3 rows.
  Line(head, "delta lat", "= " + Shortest(grid.latStep));
  Line(head, "delta lon", "= " + Shortest(grid.lonStep));
  Line(head, "nrows", "= " + std::to_string(grid.rows));
  Line(head, "ncols", "= " + std::to_string(grid.columns));
  Line(head, "nodata", std::string("= ") + IsgNoDataText);
  Line(head, "ISG format", "= 2.0");
  head += "end_of_head ==================================================\n";
  sink.Write(head);

  std::vector<float> values(static_cast<std::size_t>(grid.columns));
  std::string line;
  // Row 0 is the southernmost, so counting down gives north to south; r must stay signed for the
  // loop to end.
  for (std::int32_t r = grid.rows - 1; r >= 0; --r) {
    grid.row(r, values.data());
    line.clear();
    for (std::int32_t c = 0; c < grid.columns; ++c) {
      const float v = values[static_cast<std::size_t>(c)];
      if (c > 0) line += ' ';
      if (std::isnan(v)) {
        line += IsgNoDataText;
        continue;
      }
      RefuseValueAsMark(v, IsgNoData, "ISG", IsgNoDataText, r, c);
      // The float overload matters: 0.1f is written as 0.1, while widened to double it would be
      // 0.10000000149011612.
      AppendShortest(line, v);
    }
    line += '\n';
    sink.Write(line);
  }
}

}  // namespace quorvel
