#include "point_tables/table_row_road.h"

#include <algorithm>
#include <set>

#include "number_text/float_failure.h"
#include "point_formats/code_page_text.h"
#include "point_formats/coordinate_text.h"
#include "point_formats/data_end.h"
#include "point_formats/field_error.h"
#include "point_formats/value_text.h"
#include "text_files/io_failure.h"

namespace quorvel {

// One row as read: its coordinates', height's and time's texts and values.
struct TableRowRoad::Row {
  std::string_view latText, lonText, heightText, timeText;
  bool hasHeight = false, hasTime = false;
  // The coordinates written as plain numbers, which an xyz result keeps.
  bool latDecimal = false, lonDecimal = false;
  bool skipped = false;
  double lat = 0, lon = 0, height = 0;
  GridValue value;
  // The field being read, for what a failure names.
  enum class Reading { Lat, Lon, Height } reading = Reading::Lat;
};

namespace {

// A failed row: the line it starts on (from 1 in the piece) and why.
struct RowFailure {
  std::int64_t line;
  std::string why;
};

void Fail(PieceResult& piece, const RowFailure& failure) {
  piece.end = PieceResult::End::Failed;
  piece.failedPoint = piece.points + 1;
  piece.failedLine = failure.line;
  piece.failure = failure.why;
}

// What a field's problem is told as: its column, its text (as it looks;
// a long one cut, at a character's start, with its length), what was wrong.
std::string FieldProblem(std::string_view column, std::string_view text, const char* what) {
  constexpr std::size_t Shown = 60;
  std::string storage;
  std::string_view look = AsUtf8(text, storage);
  std::string cut;
  if (look.size() > Shown) {
    std::size_t end = Shown;
    while (end > 0 && (static_cast<unsigned char>(look[end]) & 0xC0) == 0x80) --end;
    cut = "... (" + std::to_string(text.size()) + " bytes)";
    look = look.substr(0, end);
  }
  return "column " + std::string(column) + ": \"" + std::string(look) + "\"" + cut + ": " + what;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An xyz line's columns (its comment cut off): the first four, how many
// there are, and where the last one ends.
struct XyzColumns {
  std::string_view texts[4];
  int count = 0;
  std::size_t end = 0;
};

XyzColumns XyzColumnsOf(std::string_view line) {
  XyzColumns columns;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (columns.count < 4) columns.texts[columns.count] = line.substr(start, i - start);
    ++columns.count;
    columns.end = i;
  }
  return columns;
}
// Blank or empty; told by its first character that is not, most often the
// first.
inline bool IsEmpty(std::string_view text) {
  for (const char c : text) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

// A name for an added column that no column of the file has: the name, or
// the name with _2, _3 ... after it.
std::string UnlikeAny(const std::string& name, std::set<std::string>& taken) {
  std::string chosen = name;
  for (int k = 2; taken.count(chosen) != 0; ++k) chosen = name + "_" + std::to_string(k);
  taken.insert(chosen);
  return chosen;
}

}  // namespace

TableRowRoad::TableRowRoad(const LoadedGrid& grid, InterpolationMethod method,
                           const PointTableOptions& options)
    : grid_(grid),
      method_(method),
      options_(options),
      heightNeeded_(options.conversion != HeightConversion::None) {}

void TableRowRoad::TakeStart(const TableStart& start) {
  std::set<std::string> taken;
  if (options_.in == PointLayout::Xyz) {
    const std::string_view first = start.firstRow;
    xyzTimes_ = XyzColumnsOf(first.substr(0, first.find('#'))).count == 4;
    taken = {"lon", "lat", "h"};
    if (xyzTimes_) taken.insert("t");
  } else {
    separator_ = start.separator;
    CsvRecord record;
    names_.clear();
    if (start.hasHeader) {
      header_ = start.header;
      ReadCsvRecord(header_, 0, separator_, true, record);
      for (const CsvField& field : record.fields) names_.push_back(FieldText(header_, field));
      width_ = names_.size();
    } else if (!start.firstRow.empty()) {
      ReadCsvRecord(start.firstRow, 0, separator_, true, record);
      width_ = record.fields.size();
      for (std::size_t i = 1; i <= width_; ++i) names_.push_back(std::to_string(i));
    }
    // A file without a header and without rows: nothing to find columns in
    // (it holds no point, which the run tells).
    if (!start.hasHeader && start.firstRow.empty()) return;
    const HeightKind kind =
        options_.conversion == HeightConversion::ToOrthometric   ? HeightKind::Ellipsoidal
        : options_.conversion == HeightConversion::ToEllipsoidal ? HeightKind::Orthometric
                                                                 : HeightKind::Either;
    columns_ = FindCsvColumns(names_, options_.columns, kind, heightNeeded_);
    if (start.hasHeader) {
      // A file without a header, its coordinates' columns named by number:
      // its first point would be taken for names.
      for (const int column : {columns_.lat, columns_.lon}) {
        const std::string& name = names_[static_cast<std::size_t>(column)];
        try {
          ReadCoordinate(
              name, column == columns_.lat ? CoordinateAxis::Latitude : CoordinateAxis::Longitude);
        } catch (const FieldError&) {
          continue;
        }
        throw FieldError("the header's " +
                         std::string(column == columns_.lat ? "latitude" : "longitude") + " \"" +
                         name +
                         "\" reads as a coordinate: for a file without a header, give "
                         "--no-header");
      }
      // Rows that each end in one more, empty, field than the header has,
      // as exporters that end every field with a separator write them: an
      // empty last column.
      if (!start.firstRow.empty()) {
        ReadCsvRecord(start.firstRow, 0, separator_, true, record);
        if (record.fields.size() == width_ + 1 &&
            record.fields.back().begin == record.fields.back().end) {
          trailing_ = true;
          ++width_;
        }
      }
      for (std::size_t i = 0; i < names_.size(); ++i) {
        // A byte-order mark before the first name is not part of it.
        std::string_view name = names_[i];
        if (i == 0 && name.starts_with("\xEF\xBB\xBF")) name.remove_prefix(3);
        taken.insert(std::string(name));
      }
    }
  }
  valueName_ = UnlikeAny(options_.valueName, taken);
  if (heightNeeded_) heightName_ = UnlikeAny(ConvertedHeightName(options_.conversion), taken);
}

bool TableRowRoad::HasResultHeader() const {
  return options_.out == PointLayout::Csv && (options_.in != PointLayout::Csv || options_.header);
}

std::string TableRowRoad::ResultHeader() const {
  if (!HasResultHeader()) return "";
  std::string header;
  char separator = ',';
  if (options_.in == PointLayout::Csv) {
    header = header_;
    separator = separator_;
    if (trailing_) header += separator;
  } else {
    header = xyzTimes_ ? "lon,lat,h,t" : "lon,lat,h";
  }
  header += separator + CsvQuoted(valueName_, separator);
  if (heightNeeded_) header += separator + CsvQuoted(heightName_, separator);
  return header;
}

std::string TableRowRoad::ResultStart(const TableStart& start, TextStart fileStart) const {
  if (options_.out != PointLayout::Csv) return {};
  const bool marked = fileStart == TextStart::Utf8Mark && options_.in == PointLayout::Csv;
  std::string bytes = marked ? "\xEF\xBB\xBF" : "";
  if (HasResultHeader()) {
    bytes += ResultHeader();
    bytes += start.lineEnd.empty() ? std::string("\n") : start.lineEnd;
  }
  return bytes;
}

std::string TableRowRoad::WidthFault(std::size_t fields) const {
  const std::string has = "the row has " + std::to_string(fields) + " fields where ";
  if (!options_.header) return has + "the first row has " + std::to_string(width_);
  if (trailing_) {
    return has + "the rows before have " + std::to_string(width_) + " (the header's " +
           std::to_string(width_ - 1) + " and an empty last one)";
  }
  return has + "the header has " + std::to_string(width_);
}

void TableRowRoad::AppendRecord(std::string_view data, const CsvRecord& record,
                                std::string& out) const {
  const std::size_t fields = record.fields.size();
  if (fields <= width_) {
    out += data.substr(record.begin, record.end - record.begin);
    if (fields < width_) out.append(width_ - fields, separator_);
    return;
  }
  // Cut before the separator that starts the first field past the width.
  const CsvField& first = record.fields[width_];
  const std::size_t cut = first.begin - (first.quoted ? 1 : 0) - 1;
  out += data.substr(record.begin, cut - record.begin);
}

double TableRowRoad::RowHeight(const Row& row) const {
  const double n = row.value.value;
  return options_.conversion == HeightConversion::ToOrthometric ? row.height - n : row.height + n;
}

bool TableRowRoad::ReadRow(Row& row) const {
  row.skipped = IsEmpty(row.latText) || IsEmpty(row.lonText) ||
                (heightNeeded_ && (!row.hasHeight || IsEmpty(row.heightText)));
  // A skipped row lacks only its empty fields: the others are read as in a
  // complete row, so that a mistyped one is told rather than kept unseen.
  auto read = [&](std::string_view text) { return !row.skipped || !IsEmpty(text); };
  if (read(row.latText)) {
    row.reading = Row::Reading::Lat;
    row.lat = ReadCoordinate(row.latText, CoordinateAxis::Latitude, &row.latDecimal);
  }
  if (read(row.lonText)) {
    row.reading = Row::Reading::Lon;
    row.lon = ReadCoordinate(row.lonText, CoordinateAxis::Longitude, &row.lonDecimal);
  }
  // The height is read only where it is used.
  if (row.hasHeight && (heightNeeded_ || options_.out == PointLayout::Xyz) &&
      read(row.heightText)) {
    row.reading = Row::Reading::Height;
    row.height = ReadNumberField(row.heightText);
  }
  return !row.skipped;
}

std::string TableRowRoad::RowFieldProblem(const Row& row, const char* what) const {
  const bool xyz = options_.in == PointLayout::Xyz;
  auto name = [&](int column, const char* xyzName) -> std::string_view {
    return xyz ? std::string_view(xyzName) : names_[static_cast<std::size_t>(column)];
  };
  switch (row.reading) {
    case Row::Reading::Lat:
      return FieldProblem(name(columns_.lat, "lat"), row.latText, what);
    case Row::Reading::Lon:
      return FieldProblem(name(columns_.lon, "lon"), row.lonText, what);
    case Row::Reading::Height:
      break;
  }
  return FieldProblem(name(columns_.height, "h"), row.heightText, what);
}

bool TableRowRoad::TakeRow(const DoubleLookup& lookup, Row& row, PieceResult& piece) const {
  try {
    ReadRow(row);
  } catch (const FieldError& error) {
    Fail(piece, {piece.lineCount + 1, RowFieldProblem(row, error.what())});
    return false;
  }
  return LookUp(lookup, row, piece);
}

bool TableRowRoad::LookUp(const DoubleLookup& lookup, Row& row, PieceResult& piece) const {
  ++piece.points;
  if (row.skipped) {
    ++piece.skipped;
    return true;
  }
  try {
    row.value = lookup.At(row.lat, row.lon);
  } catch (const FloatFailure& failure) {
    ClearPendingIoCode();
    --piece.points;
    Fail(piece, {piece.lineCount + 1, failure.what()});
    return false;
  }
  if (row.value.HasValue()) {
    ++piece.written;
  } else if (row.value.kind == GridValue::Kind::NoData) {
    ++piece.noData;
  } else {
    ++piece.outside;
  }
  return true;
}

void TableRowRoad::WriteXyzRowAsCsv(const Row& row, std::string& out) const {
  out += CsvQuoted(row.lonText, ',');
  out += ',';
  out += CsvQuoted(row.latText, ',');
  out += ',';
  if (row.hasHeight) out += CsvQuoted(row.heightText, ',');
  if (xyzTimes_) {
    out += ',';
    if (row.hasTime) out += CsvQuoted(row.timeText, ',');
  }
  WriteValues(row, out);
}

void TableRowRoad::WriteValues(const Row& row, std::string& out) const {
  const bool has = !row.skipped && row.value.HasValue();
  if (options_.out == PointLayout::Xyz) {
    // Coordinates in decimal degrees: as they were written, or else in the
    // fewest digits that read back as the same value; NaN for a skipped
    // row's empty one.
    auto coordinate = [&](std::string_view text, bool decimal, double value) {
      if (IsEmpty(text)) {
        out += "NaN";
      } else if (row.skipped || (decimal && text.find('+') == std::string_view::npos)) {
        out += TrimmedField(text);
      } else {
        AppendShortest(out, value);
      }
    };
    coordinate(row.lonText, row.lonDecimal, row.lon);
    out += ' ';
    coordinate(row.latText, row.latDecimal, row.lat);
    if (heightNeeded_) {
      out += ' ';
      if (has) {
        AppendFixed(out, RowHeight(row), options_.decimals);
      } else {
        out += "NaN";
      }
    } else if (row.hasHeight) {
      out += ' ';
      out += IsEmpty(row.heightText) ? std::string_view("NaN") : TrimmedField(row.heightText);
    }
    if (row.hasTime) {
      out += ' ';
      out += row.timeText;
    }
    out += ' ';
    if (has) {
      AppendFixed(out, row.value.value, options_.decimals);
    } else {
      out += "NaN";
    }
    return;
  }
  // A CSV result: the row's own fields are written before.
  const char separator = options_.in == PointLayout::Csv ? separator_ : ',';
  out += separator;
  if (has) AppendFixed(out, row.value.value, options_.decimals);
  if (heightNeeded_) {
    out += separator;
    if (has) AppendFixed(out, RowHeight(row), options_.decimals);
  }
}

PieceResult TableRowRoad::Read(const char* data, std::size_t size, bool final, TextChannel&) const {
  const std::string_view bytes(data, size);
  auto rows = [&](std::string_view part, bool partFinal) {
    return options_.in == PointLayout::Csv ? ReadCsv(part, partFinal) : ReadXyz(part, partFinal);
  };
  const DataEnd end = FindDataEnd(bytes, final);
  if (end.kind == DataEnd::Kind::None) return rows(bytes, final);
  const std::string_view before = bytes.substr(0, end.at);
  if (end.kind == DataEnd::Kind::Ends) return rows(before, true);
  // The rows that end before the Ctrl-Z are read; the one it stands in (or
  // starts) is not, as though the bytes went on.
  PieceResult piece = rows(before, false);
  if (piece.end == PieceResult::End::Failed) return piece;
  const std::size_t from = piece.end == PieceResult::End::RanOver ? piece.runOverAt : end.at;
  if (end.kind == DataEnd::Kind::Undecided) {
    piece.end = PieceResult::End::RanOver;
    piece.runOverAt = from;
    return piece;
  }
  const auto line = static_cast<std::int64_t>(LineEndsIn(before.substr(from)));
  Fail(piece, {piece.lineCount + 1 + line, MisplacedCtrlZ});
  return piece;
}

PieceResult TableRowRoad::ReadCsv(std::string_view data, bool final) const {
  const DoubleLookup lookup(grid_, method_);
  PieceResult piece;
  // Room for the rows and their values, but not for a piece that is a few
  // huge rows read again.
  piece.lines.reserve(std::min<std::size_t>(data.size() + data.size() / 2, std::size_t{4} << 20));
  CsvRecord record;
  std::size_t at = 0;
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
      piece.runOverAt = at;
      break;
    }
    const std::string_view lineEnd = data.substr(record.end, record.next - record.end);
    // A blank line is no row: it is kept as it is in a CSV result.
    if (record.end == record.begin) {
      if (options_.out == PointLayout::Csv) piece.lines += lineEnd;
      piece.lineCount += record.lines;
      at = record.next;
      continue;
    }
    // A row of empty fields only (a spreadsheet's blank row) has nothing to
    // put under the wrong header; any other must have the rows' width.
    if (record.fields.size() != width_ && !options_.allowRagged &&
        !std::all_of(record.fields.begin(), record.fields.end(),
                     [](const CsvField& field) { return field.begin == field.end; })) {
      Fail(piece, {piece.lineCount + 1, WidthFault(record.fields.size())});
      return piece;
    }
    Row row;
    // A field's text, empty past the row's end; where it is quoted with
    // doubled quotes, its own copy.
    std::string copies[3];
    auto text = [&](int column, std::string& copy) -> std::string_view {
      if (column < 0 || static_cast<std::size_t>(column) >= record.fields.size()) return {};
      const CsvField& field = record.fields[static_cast<std::size_t>(column)];
      if (!field.doubledQuotes) return data.substr(field.begin, field.end - field.begin);
      copy = FieldText(data, field);
      return copy;
    };
    row.latText = text(columns_.lat, copies[0]);
    row.lonText = text(columns_.lon, copies[1]);
    row.hasHeight = columns_.height >= 0;
    if (row.hasHeight) row.heightText = text(columns_.height, copies[2]);
    if (!TakeRow(lookup, row, piece)) return piece;
    if (options_.out == PointLayout::Csv) {
      if (record.fields.size() == width_) {
        piece.lines += data.substr(record.begin, record.end - record.begin);
      } else {
        AppendRecord(data, record, piece.lines);
      }
      WriteValues(row, piece.lines);
      piece.lines += lineEnd;
    } else {
      WriteValues(row, piece.lines);
      piece.lines += '\n';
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
  const bool xyzOut = options_.out == PointLayout::Xyz;
  std::size_t at = 0;
  while (at < data.size()) {
    // The line: up to LF, CR LF or a lone CR.
    std::size_t end = at;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
    // Not final: a line with no end yet, or a CR whose LF may follow, waits
    // for the next piece.
    if (!final && (end == data.size() || (data[end] == '\r' && end + 1 == data.size()))) {
      piece.end = PieceResult::End::RanOver;
      piece.runOverAt = at;
      break;
    }
    std::size_t next = end;
    if (next < data.size())
      next += data[next] == '\r' && next + 1 < data.size() && data[next + 1] == '\n' ? 2 : 1;
    const std::string_view whole = data.substr(at, end - at);
    const std::string_view line = whole.substr(0, whole.find('#'));
    const XyzColumns columns = XyzColumnsOf(line);
    const int count = columns.count;
    at = next;
    if (count == 0) {
      // A blank line or a comment keeps its place in an xyz result.
      if (xyzOut) {
        piece.lines += whole;
        piece.lines += '\n';
      }
      ++piece.lineCount;
      continue;
    }
    if (count < 2 || count > 4) {
      Fail(piece, {piece.lineCount + 1,
                   "a row of " + std::to_string(count) + " columns: xyz rows are lon lat [h [t]]"});
      return piece;
    }
    if (count == 4 && !xyzOut && !xyzTimes_) {
      Fail(piece, {piece.lineCount + 1,
                   "a row of 4 columns (lon lat h t) where the first row has fewer: a CSV "
                   "result's columns are the first row's"});
      return piece;
    }
    Row row;
    row.lonText = columns.texts[0];
    row.latText = columns.texts[1];
    row.hasHeight = count >= 3;
    if (row.hasHeight) row.heightText = columns.texts[2];
    row.hasTime = count == 4;
    if (row.hasTime) row.timeText = columns.texts[3];
    if (!TakeRow(lookup, row, piece)) return piece;
    if (!xyzOut) {
      WriteXyzRowAsCsv(row, piece.lines);
    } else {
      WriteValues(row, piece.lines);
      // A comment after the row stays after it.
      if (line.size() < whole.size()) piece.lines += whole.substr(columns.end);
    }
    piece.lines += '\n';
    ++piece.lineCount;
  }
  return piece;
}

}  // namespace quorvel
