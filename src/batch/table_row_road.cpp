/*
 * Turns a piece of CSV or xyz text into result lines: a row is split into fields, its coordinates
 * are parsed, its grid value is looked up, and the finished line is appended to the piece. For CSV
 * input, TakeCsvHeader must run before ResultHeader and Read, which use the separator, names and
 * columns it sets. Reading changes nothing in the road itself: counts, text and failures go into
 * the PieceResult returned. A piece ends at its last byte, at an unfinished row whose offset it
 * reports, or at the first row that fails.
 */
#include "batch/table_row_road.h"

#include <algorithm>

#include "number_text/float_failure.h"
#include "point_formats/coordinate_text.h"
#include "point_formats/csv_record.h"
#include "point_formats/field_error.h"
#include "point_formats/value_text.h"
#include "text_files/io_failure.h"

namespace quorvel {

// One row as read: its coordinates' and height's texts and values.
struct TableRowRoad::Row {
  // Views into the piece's bytes, or into copies held by ReadCsv, so a row must not outlive
  // either.
  std::string_view latText, lonText, heightText;
  bool hasHeight = false;
  // The coordinates written as plain numbers, which an xyz result keeps.
  bool latDecimal = false, lonDecimal = false;
  double lat = 0, lon = 0, height = 0;
  GridValue value;
};

namespace {

// A failed row: the line it starts on (from 1 in the piece) and why.
struct RowFailure {
  std::int64_t line;
  std::string why;
};

// piece.points counts the rows already looked up, so the failing row is the next one: after 4 good
// rows failedPoint is 5. Call it before the row is counted.
void Fail(PieceResult& piece, const RowFailure& failure) {
  piece.end = PieceResult::End::Failed;
  piece.failedPoint = piece.points + 1;
  piece.failedLine = failure.line;
  piece.failure = failure.why;
}

// What a field's problem is told as: its column, its text, what was wrong.
std::string FieldProblem(std::string_view column, std::string_view text, const char* what) {
  return "column " + std::string(column) + ": \"" + std::string(text) + "\": " + what;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TableRowRoad::TableRowRoad(const LoadedGrid& grid, InterpolationMethod method,
                           const PointTableOptions& options)
    : grid_(grid),
      method_(method),
      options_(options),
      heightNeeded_(options.conversion != HeightConversion::None) {}

void TableRowRoad::TakeCsvHeader(std::string_view header) {
  header_ = header;
  separator_ = SeparatorOfHeader(header);
  CsvRecord record;
  // The header comes without its line end, so the end of the text has to count as the end of the
  // record; hence the true.
  ReadCsvRecord(header, 0, separator_, true, record);
  names_.clear();
  for (const CsvField& field : record.fields) names_.push_back(FieldText(header, field));
  // The height sought is the kind converted from, not to: a conversion to orthometric heights
  // needs an ellipsoidal column.
  const HeightKind kind =
      options_.conversion == HeightConversion::ToOrthometric   ? HeightKind::Ellipsoidal
      : options_.conversion == HeightConversion::ToEllipsoidal ? HeightKind::Orthometric
                                                               : HeightKind::Either;
  columns_ = FindCsvColumns(names_, options_.columns, kind, heightNeeded_);
}

std::string TableRowRoad::ResultHeader() const {
  if (options_.out != PointLayout::Csv) return "";
  std::string header;
  char separator = ',';
  if (options_.in == PointLayout::Csv) {
    // The raw header bytes are reused, so the existing names keep their quoting, and the additions
    // use the file's own separator.
    header = header_;
    separator = separator_;
  } else {
    header = "lon,lat,h";
  }
  header += separator + CsvQuoted(options_.valueName, separator);
  if (heightNeeded_) header += std::string(1, separator) + ConvertedHeightName(options_.conversion);
  return header;
}

// With a height of 50 and a grid value of 30, ToOrthometric gives 20 and ToEllipsoidal 80. Without
// a conversion the sum means nothing, so WriteValues calls this only when heightNeeded_ is set and
// the row has a value.
double TableRowRoad::RowHeight(const Row& row) const {
  const double n = row.value.value;
  return options_.conversion == HeightConversion::ToOrthometric ? row.height - n : row.height + n;
}

bool TableRowRoad::LookUp(const DoubleLookup& lookup, Row& row, PieceResult& piece) const {
  try {
    row.value = lookup.At(row.lat, row.lon);
  } catch (const FloatFailure& failure) {
    ClearPendingIoCode();
    // The row's lines are added to lineCount only once it is written, so lineCount + 1 is still
    // the line it starts on.
    Fail(piece, {piece.lineCount + 1, failure.what()});
    return false;
  }
  // Counted only after the lookup succeeded, because Fail numbers the failing row from this count.
  // Each counted row then falls under exactly one of written, noData and outside.
  ++piece.points;
  if (row.value.HasValue()) {
    ++piece.written;
  } else if (row.value.kind == GridValue::Kind::NoData) {
    ++piece.noData;
  } else {
    ++piece.outside;
  }
  return true;
}

void TableRowRoad::WriteValues(const Row& row, std::string& out) const {
  const bool has = row.value.HasValue();
  if (options_.out == PointLayout::Xyz) {
    // Coordinates in decimal degrees: as they were written, or else in the
    // fewest digits that read back as the same value.
    if (row.lonDecimal && row.lonText.find('+') == std::string_view::npos) {
      // A text with a plus sign takes the other branch: "12.50" is kept as it is, while "+12.50"
      // is written as 12.5.
      out += TrimmedField(row.lonText);
    } else {
      AppendShortest(out, row.lon);
    }
    out += ' ';
    if (row.latDecimal && row.latText.find('+') == std::string_view::npos) {
      out += TrimmedField(row.latText);
    } else {
      AppendShortest(out, row.lat);
    }
    // A converted height takes the place of the one read; without a conversion the height's own
    // text is passed through.
    if (heightNeeded_) {
      out += ' ';
      if (has) {
        AppendFixed(out, RowHeight(row), options_.decimals);
      } else {
        out += "NaN";
      }
    } else if (row.hasHeight) {
      out += ' ';
      out += TrimmedField(row.heightText);
    }
    out += ' ';
    if (has) {
      AppendFixed(out, row.value.value, options_.decimals);
    } else {
      out += "NaN";
    }
    out += '\n';
    return;
  }
  // A CSV result: the row's own fields are written before.
  const char separator = options_.in == PointLayout::Csv ? separator_ : ',';
  // Separators are written even where there is no value, so that the row keeps as many fields as
  // the header: with a conversion, such a row gains two empty fields. The line end is left to the
  // caller, unlike in the xyz layout above.
  out += separator;
  if (has) AppendFixed(out, row.value.value, options_.decimals);
  if (heightNeeded_) {
    out += separator;
    if (has) AppendFixed(out, RowHeight(row), options_.decimals);
  }
}

PieceResult TableRowRoad::Read(const char* data, std::size_t size, bool final, TextChannel&) const {
  const std::string_view bytes(data, size);
  return options_.in == PointLayout::Csv ? ReadCsv(bytes, final) : ReadXyz(bytes, final);
}

PieceResult TableRowRoad::ReadCsv(std::string_view data, bool final) const {
  const DoubleLookup lookup(grid_, method_);
  PieceResult piece;
  // Room for half as much again as the input, 150 bytes for 100, to spare most regrowth; longer
  // results still fit, as the string grows.
  piece.lines.reserve(data.size() + data.size() / 2);
  CsvRecord record;
  std::size_t at = 0;
  // The highest column index a row must have. A height column that was not found is negative and
  // so does not raise it: with lat 2 and lon 1, rows need at least 3 fields.
  const int widest = std::max({columns_.lat, columns_.lon, columns_.height});
  for (;;) {
    CsvRead read;
    try {
      read = ReadCsvRecord(data, at, separator_, final, record);
    } catch (const FieldError& error) {
      Fail(piece, {piece.lineCount + 1, error.what()});
      return piece;
    }
    if (read == CsvRead::End) break;
    if (read == CsvRead::RunsOver) {
      piece.end = PieceResult::End::RanOver;
      // The offset where the unfinished record starts. Nothing of it has been counted or written,
      // so it can be read again whole from there.
      piece.runOverAt = at;
      break;
    }
    const std::string_view lineEnd = data.substr(record.end, record.next - record.end);
    // A blank line is no row: it is kept as it is in a CSV result.
    if (record.end == record.begin) {
      if (options_.out == PointLayout::Csv) piece.lines += lineEnd;
      // Blank lines count even when they are not written, or later failures would name the wrong
      // line.
      piece.lineCount += record.lines;
      at = record.next;
      continue;
    }
    if (static_cast<int>(record.fields.size()) <= widest) {
      Fail(piece, {piece.lineCount + 1, "the row has " + std::to_string(record.fields.size()) +
                                            " fields, too few for the columns read"});
      return piece;
    }
    Row row;
    // A field's text: where it is quoted with doubled quotes, its own copy.
    std::string copies[3];
    // The copies are declared outside the lambda because row keeps views into them until it is
    // written. The column index is used unchecked, which the field count test above allows.
    auto text = [&](int column, std::string& copy) -> std::string_view {
      const CsvField& field = record.fields[static_cast<std::size_t>(column)];
      if (!field.doubledQuotes) return data.substr(field.begin, field.end - field.begin);
      copy = FieldText(data, field);
      return copy;
    };
    row.latText = text(columns_.lat, copies[0]);
    row.lonText = text(columns_.lon, copies[1]);
    row.hasHeight = columns_.height >= 0;
    if (row.hasHeight) row.heightText = text(columns_.height, copies[2]);
    // The column being read, for what a failure names.
    int column = columns_.lat;
    std::string_view shown = row.latText;
    try {
      row.lat = ReadCoordinate(row.latText, CoordinateAxis::Latitude, &row.latDecimal);
      // column and shown move on before each read, so that the handler below names the field that
      // failed and not the one before it.
      column = columns_.lon;
      shown = row.lonText;
      row.lon = ReadCoordinate(row.lonText, CoordinateAxis::Longitude, &row.lonDecimal);
      // The height is read only where it is used.
      if (row.hasHeight && (heightNeeded_ || options_.out == PointLayout::Xyz)) {
        column = columns_.height;
        shown = row.heightText;
        row.height = ReadNumberField(row.heightText);
      }
    } catch (const FieldError& error) {
      Fail(piece, {piece.lineCount + 1,
                   FieldProblem(names_[static_cast<std::size_t>(column)], shown, error.what())});
      return piece;
    }
    if (!LookUp(lookup, row, piece)) return piece;
    if (options_.out == PointLayout::Csv) {
      // The row's bytes are copied raw, quotes included; the new fields must go in before the line
      // end, which is then written as it was read.
      piece.lines += data.substr(record.begin, record.end - record.begin);
      WriteValues(row, piece.lines);
      piece.lines += lineEnd;
    } else {
      WriteValues(row, piece.lines);
    }
    piece.lineCount += record.lines;
    at = record.next;
  }
  return piece;
}

PieceResult TableRowRoad::ReadXyz(std::string_view data, bool final) const {
  const DoubleLookup lookup(grid_, method_);
  PieceResult piece;
  piece.lines.reserve(data.size() + data.size() / 2);
  std::size_t at = 0;
  while (at < data.size()) {
    // The line: up to LF, CR LF or a lone CR.
    std::size_t end = at;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
    // Not final: a line with no end yet, or a CR whose LF may follow, waits
    // for the next piece.
    if (!final && (end == data.size() || (data[end] == '\r' && end + 1 == data.size()))) {
      piece.end = PieceResult::End::RanOver;
      // The whole line is left for later, even when only the LF after its CR is in doubt;
      // otherwise that LF would be taken for a blank line and throw off the line count.
      piece.runOverAt = at;
      break;
    }
    // Past the line end: two bytes for CR LF, one for LF or a lone CR, none at the end of the
    // data. In "1 2\r\n3 4" end is 3 and next is 5.
    std::size_t next = end;
    if (next < data.size())
      next += data[next] == '\r' && next + 1 < data.size() && data[next + 1] == '\n' ? 2 : 1;
    std::string_view line = data.substr(at, end - at);
    // A comment may follow the columns: "10 20 # x" is a row of two.
    const std::size_t comment = line.find('#');
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    std::string_view columns[4];
    int count = 0;
    for (std::size_t i = 0; i < line.size();) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) break;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      // Columns past the fourth are counted but not stored, so the failure can tell the true count
      // without writing beyond the array.
      if (count < 4) columns[count] = line.substr(start, i - start);
      ++count;
    }
    at = next;
    if (count == 0) {  // a blank line or a comment
      ++piece.lineCount;
      continue;
    }
    if (count < 2 || count > 3) {
      Fail(piece, {piece.lineCount + 1,
                   "a row of " + std::to_string(count) + " columns: xyz rows are lon lat [h]"});
      return piece;
    }
    if (count == 2 && heightNeeded_) {
      Fail(piece, {piece.lineCount + 1, "no height to convert: xyz rows are lon lat h"});
      return piece;
    }
    Row row;
    row.lonText = columns[0];
    row.latText = columns[1];
    row.hasHeight = count == 3;
    if (row.hasHeight) row.heightText = columns[2];
    const char* column = "lon";
    std::string_view shown = row.lonText;
    try {
      row.lon = ReadCoordinate(row.lonText, CoordinateAxis::Longitude, &row.lonDecimal);
      column = "lat";
      shown = row.latText;
      row.lat = ReadCoordinate(row.latText, CoordinateAxis::Latitude, &row.latDecimal);
      // Read even when no conversion needs it, so a malformed height fails the row here, while
      // ReadCsv ignores a height it does not use.
      if (row.hasHeight) {
        column = "h";
        shown = row.heightText;
        row.height = ReadNumberField(row.heightText);
      }
    } catch (const FieldError& error) {
      Fail(piece, {piece.lineCount + 1, FieldProblem(column, shown, error.what())});
      return piece;
    }
    if (!LookUp(lookup, row, piece)) return piece;
    if (options_.out == PointLayout::Csv) {
      std::string& out = piece.lines;
      out += CsvQuoted(row.lonText, ',');
      out += ',';
      out += CsvQuoted(row.latText, ',');
      out += ',';
      // A row without a height leaves this field empty, which keeps the value under its own name
      // after "lon,lat,h".
      if (row.hasHeight) out += CsvQuoted(row.heightText, ',');
      WriteValues(row, out);
      out += '\n';
    } else {
      WriteValues(row, piece.lines);
    }
    ++piece.lineCount;
  }
  return piece;
}

// Reads in steps until the first record is complete, parsing again from the start after each step,
// so a header longer than one step still works.
bool ReadCsvHeader(TextChannel& input, CsvHeader& header, std::string& rest) {
  std::string bytes;
  CsvRecord record;
  constexpr std::size_t Step = 64 * 1024;
  for (;;) {
    const std::size_t old = bytes.size();
    bytes.resize(old + Step);
    const std::size_t n = ReadBytes(input, bytes.data() + old, Step);
    bytes.resize(old + n);
    const bool final = n == 0;
    // No bytes means either the end of the file or a failed read, and only the pending code tells
    // them apart. Both return false, so the caller has to check that code.
    if (final && PendingIoCode() != 0) return false;
    // Where a record ends does not depend on its separator.
    const CsvRead read = ReadCsvRecord(bytes, 0, ',', final, record);
    if (read == CsvRead::End) return false;
    if (read == CsvRead::Record) {
      header.record = bytes.substr(0, record.end);
      header.lineEnd = bytes.substr(record.end, record.next - record.end);
      header.lines = record.lines;
      // These bytes have already left the channel; the caller must put them before whatever it
      // reads next, or the first rows are lost.
      rest = bytes.substr(record.next);
      return true;
    }
  }
}

}  // namespace quorvel
