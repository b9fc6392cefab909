#include "grid_formats/text_grid_reader.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "grid_formats/header_rules.h"
#include "grid_formats/text_grid_values.h"
#include "number_text/float_failure.h"
#include "number_text/parse_number.h"
#include "number_text/real_to_int.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

// The first token, after any characters of code 32 or below, begins as a
// number does: with a digit, a sign or a point, or it is a number that starts
// with its exponent ("e5"). A word such as "EGM2008" does not.
bool StartsWithANumber(std::string_view start) {
  constexpr unsigned char Blank = 32;
  constexpr char EndOfData = 26;
  std::size_t at = 0;
  while (at < start.size() && static_cast<unsigned char>(start[at]) <= Blank &&
         start[at] != EndOfData) {
    ++at;
  }
  if (at == start.size() || start[at] == EndOfData) return true;  // no token at all
  if (std::strchr("+-.0123456789", start[at]) != nullptr) return true;
  if (start[at] != 'e' && start[at] != 'E') return false;
  std::size_t end = at + 1;
  while (end < start.size() && static_cast<unsigned char>(start[end]) > Blank) ++end;
  const std::string_view token = start.substr(at, end - at);
  return ParseNumber(token).errorPos == 0;
}

// One statement: six numbers, each stored as a double as soon as it is read,
// then the rest of the line; one check for them all.
GridHeader ReadHeader(TextChannel& file) {
  GridHeader header;
  header.south = StoreDouble(ReadNumber(file));
  header.north = StoreDouble(ReadNumber(file));
  header.west = StoreDouble(ReadNumber(file));
  header.east = StoreDouble(ReadNumber(file));
  header.latStep = StoreDouble(ReadNumber(file));
  header.lonStep = StoreDouble(ReadNumber(file));
  SkipLine(file);
  CheckIo();
  return header;
}

}  // namespace

bool LooksLikeTextGrid(std::string_view start) { return StartsWithANumber(start); }

GridImage ReadTextGrid(GridFileReading& file) {
  TextChannel& channel = file.Channel();
  const GridHeader header = ReadHeader(channel);
  RefuseEndless(channel);
  switch (TestHeader(header)) {
    case HeaderVerdict::BrokenRules: {
      const std::string problem =
          channel.numbersPastEnd == 6 ? "the file holds no numbers" : HeaderProblem(header);
      throw GridFormatError(problem.empty() ? std::string(NotAValidGridFile)
                                            : std::string(NotAValidGridFile) + ": " + problem,
                            {NotAValidGridFile, true, true});
    }
    case HeaderVerdict::TooLarge:
      throw GridFormatError(TooLargeTextGrid, {TooLargeTextGrid, true, true});
    case HeaderVerdict::Valid:
      break;
  }
  GridImage image;
  image.format = GridFormat::Text;
  image.textHeader = header;
  image.rows = RoundToInt(GridSizeBeforeRounding(header.south, header.north, header.latStep));
  image.columns = RoundToInt(GridSizeBeforeRounding(header.west, header.east, header.lonStep));
  // Refused for memory before it is told as passed: the grid loaded before
  // then stays as it is shown.
  CheckMemoryForValues(image);
  if (file.headerPassed) file.headerPassed(header);
  image.values.resize(static_cast<std::size_t>(image.rows) *
                      static_cast<std::size_t>(image.columns));
  const std::int64_t missing = ReadTextGridValues(channel, image);
  if (missing > 0) {
    // Nodes the file does not hold would read as zeros: values nobody
    // measured, looked up as if they were. (A source cut at its limit ends
    // early too, and is told as such.)
    RefuseEndless(channel);
    const std::int64_t rows = image.rows, columns = image.columns;
    throw GridFormatError(std::string(NotAValidGridFile) + ": it holds " +
                              std::to_string(rows * columns - missing) + " of the " +
                              std::to_string(rows * columns) + " values its header asks for (" +
                              std::to_string(rows) + " rows of " + std::to_string(columns) + ")",
                          {NotAValidGridFile, false, false});
  }
  return image;
}

}  // namespace quorvel
