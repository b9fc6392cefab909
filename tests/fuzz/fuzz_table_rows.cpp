// CSV and xyz rows on arbitrary bytes, with a small grid loaded: the header
// found or refused, every row read, written or refused, never a crash; and
// the file cut into pieces at its line ends, each row that runs over a
// piece's end read again with the next, gives the same bytes and the same
// refusal as the whole file read at once.
#include <string>

#include "point_tables/table_row_road.h"
#include "point_tables/table_start.h"
#include "fuzz_check.h"
#include "fuzz_program.h"
#include "point_formats/field_error.h"

namespace {

using quorvel::PieceResult;

// What a file's rows give: their bytes, and the line and words of a refusal.
struct Reading {
  std::string bytes;
  std::int64_t failedLine = 0;
  std::string failure;
  bool operator==(const Reading&) const = default;
};

void Add(Reading& reading, const PieceResult& piece, std::int64_t& lines) {
  reading.bytes += piece.lines;
  if (piece.end == PieceResult::End::Failed) {
    reading.failedLine = lines + piece.failedLine;
    reading.failure = piece.failure;
  }
  lines += piece.lineCount;
}

// The rows read in pieces that end after a line end at most step bytes
// apart, as the stream road cuts them.
Reading InPieces(const quorvel::TableRowRoad& road, const std::string& rows, std::size_t step) {
  quorvel::TextChannel scratch;
  Reading reading;
  std::int64_t lines = 0;
  std::string ranOver;
  for (std::size_t at = 0; at < rows.size() || at == 0;) {
    std::size_t cut = std::min(rows.size(), at + step);
    while (cut < rows.size() && rows[cut - 1] != '\n' && rows[cut - 1] != '\r') ++cut;
    if (cut < rows.size() && rows[cut - 1] == '\r' && rows[cut] == '\n') ++cut;
    const bool final = cut == rows.size();
    ranOver += rows.substr(at, cut - at);
    const PieceResult piece = road.Read(ranOver.data(), ranOver.size(), final, scratch);
    Add(reading, piece, lines);
    if (piece.end == PieceResult::End::Failed) return reading;
    ranOver = piece.end == PieceResult::End::RanOver ? ranOver.substr(piece.runOverAt) : "";
    FUZZ_CHECK(!final || ranOver.empty());
    at = cut;
    if (final) break;
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::Program& program = quorvel::fuzz::ProgramWithExampleGrid();
  if (size < 2) return 0;
  // The first byte chooses the layouts, the conversion, the method, whether
  // a CSV file has a header and whether ragged rows are let through; the
  // second the pieces' size; the rest is the file.
  quorvel::PointTableOptions options;
  options.in = data[0] & 1 ? quorvel::PointLayout::Xyz : quorvel::PointLayout::Csv;
  options.out = data[0] & 2 ? quorvel::PointLayout::Xyz : quorvel::PointLayout::Csv;
  options.conversion = static_cast<quorvel::HeightConversion>((data[0] >> 2) % 3);
  options.header = (data[0] & 64) == 0;
  options.allowRagged = (data[0] & 128) != 0;
  if (!options.header) options.columns = {"1", "2", "3"};
  const std::size_t step = 1 + data[1] % 64;
  std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);

  const auto method =
      data[0] & 32 ? quorvel::InterpolationMethod::Bicubic : quorvel::InterpolationMethod::Bilinear;
  quorvel::TableRowRoad road(program.state->Grid.Loaded, method, options);
  // The start read as the stream road reads it: a header, the first row.
  quorvel::TextChannel input;
  quorvel::AssignName(input, "");
  quorvel::OpenReadMemory(input, file.data(), file.size());
  quorvel::TableStart start;
  try {
    if (!quorvel::ReadTableStart(input, options.in, options.header, start)) return 0;
    road.TakeStart(start);
  } catch (const quorvel::FieldError&) {
    return 0;
  }
  std::string rows = start.rest;
  std::string more;
  if (!start.dataEnded) quorvel::ReadRemaining(input, more);
  rows += more.substr(0, more.find('\x1a'));
  quorvel::TextChannel scratch;
  Reading whole;
  std::int64_t lines = 0;
  Add(whole, road.Read(rows.data(), rows.size(), true, scratch), lines);
  FUZZ_CHECK(InPieces(road, rows, step) == whole);
  return 0;
}
