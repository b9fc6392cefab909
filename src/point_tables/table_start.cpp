#include "point_tables/table_start.h"

#include "point_formats/csv_record.h"
#include "point_formats/data_end.h"
#include "point_formats/field_error.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

// Where the first xyz line that is not blank or a comment ends (after its
// line end), or npos when the bytes do not hold it whole.
std::size_t FirstXyzRowEnd(std::string_view bytes, bool final, std::size_t& begin) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    if (end == bytes.size() && !final) return std::string_view::npos;
    std::string_view line = bytes.substr(at, end - at);
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t") != std::string_view::npos) {
      begin = at;
      return end;
    }
    at = end + (end < bytes.size() ? 1 : 0);
  }
  return final ? bytes.size() : std::string_view::npos;
}

}  // namespace

bool ReadTableStart(TextChannel& input, PointLayout layout, bool hasHeader, TableStart& start) {
  std::string bytes;
  // Read a block at a time; the start is looked at again after each, which
  // costs little since it is read only up to FirstRowReach.
  constexpr std::size_t Step = 64 * 1024;
  bool final = false;
  for (;;) {
    if (!final) {
      const std::size_t old = bytes.size();
      bytes.resize(old + Step);
      const std::size_t n = ReadBytes(input, bytes.data() + old, Step);
      bytes.resize(old + n);
      if (n == 0) {
        if (PendingIoCode() != 0) return false;
        final = true;
      }
    }
    // The header and the first row are looked for before a Ctrl-Z; whether
    // it ends the data, the bytes after it tell, and the rows' reading
    // judges it where it stands after the header.
    const DataEnd end = FindDataEnd(bytes, final);
    const std::string_view data = std::string_view(bytes).substr(0, end.at);
    const bool dataFinal = final || end.kind != DataEnd::Kind::None;
    const bool farEnough = dataFinal || bytes.size() >= FirstRowReach;
    auto takeRest = [&](std::size_t from) {
      start.dataEnded = end.kind == DataEnd::Kind::Ends;
      if (start.dataEnded) bytes.resize(end.at);
      bytes.erase(0, from);
      start.rest = std::move(bytes);
    };
    if (layout == PointLayout::Xyz) {
      std::size_t begin = 0;
      const std::size_t rowEnd = FirstXyzRowEnd(data, farEnough, begin);
      if (rowEnd == std::string::npos) continue;
      if (rowEnd > begin) start.firstRow = bytes.substr(begin, rowEnd - begin);
      takeRest(0);
      return true;
    }
    // The separator is told from the first line, quotes honoured.
    start.separator = SeparatorOfHeader(data);
    CsvRecord record;
    std::size_t at = 0;
    start.hasHeader = hasHeader;
    if (hasHeader) {
      // A Ctrl-Z in the header's line is told here, on the header's line:
      // where only line ends follow it so far, the bytes after it are read
      // first.
      const bool readOn = bytes.size() < FirstRowReach && end.kind == DataEnd::Kind::Undecided;
      CsvRead read = CsvRead::End;
      try {
        read = ReadCsvRecord(data, 0, start.separator, dataFinal, record);
      } catch (const FieldError&) {
        if (end.kind == DataEnd::Kind::Misplaced) throw FieldError(MisplacedCtrlZ);
        if (readOn) continue;
        throw;
      }
      if (end.kind != DataEnd::Kind::None && (read == CsvRead::End || record.end == end.at)) {
        if (end.kind == DataEnd::Kind::Misplaced) throw FieldError(MisplacedCtrlZ);
        if (readOn) continue;
      }
      if (read == CsvRead::End) return false;
      if (read == CsvRead::RunsOver && farEnough) {
        throw FieldError(HeaderRunsOn);
      }
      if (read == CsvRead::RunsOver) continue;
      start.header = bytes.substr(0, record.end);
      start.lineEnd = bytes.substr(record.end, record.next - record.end);
      start.headerLines = record.lines;
      at = record.next;
    }
    // The first record that is not a blank line. One that breaks the rules
    // is told with its line when the rows are read.
    CsvRead read = CsvRead::End;
    try {
      for (;;) {
        read = ReadCsvRecord(data, at, start.separator, dataFinal, record);
        if (read != CsvRead::Record || record.end > record.begin) break;
        at = record.next;
      }
    } catch (const FieldError&) {
      read = CsvRead::End;
    }
    if (read == CsvRead::RunsOver && !farEnough) continue;
    if (read == CsvRead::Record)
      start.firstRow = bytes.substr(record.begin, record.end - record.begin);
    takeRest(hasHeader ? start.header.size() + start.lineEnd.size() : 0);
    return true;
  }
}

}  // namespace quorvel
