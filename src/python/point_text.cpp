/*
 * Turns coordinates written as text into float64 degrees, both for values handed over from Python
 * and for whole CSV or xyz files. Values go one at a time through DegreesOf. Files go through
 * PendingBytes, which pulls blocks from a PointFileBlocks and settles where the data ends, while
 * CsvColumnsOf and XyzColumnsOf take rows from its buffer into one vector per column. Those
 * vectors become Python lists and arrays only after the last row. A FieldError from a value or a
 * row is caught here and raised again as a ValueError that names the value, or the file and line.
 */
#include "python/point_text.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "point_formats/column_choice.h"
#include "point_formats/coordinate_text.h"
#include "point_formats/csv_record.h"
#include "point_formats/data_end.h"
#include "point_formats/field_error.h"
#include "point_tables/table_start.h"
#include "python/point_file_blocks.h"

namespace quorvel {

namespace {

constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();

CoordinateAxis AxisNamed(const std::string& axis) {
  if (axis == "lat") return CoordinateAxis::Latitude;
  if (axis == "lon") return CoordinateAxis::Longitude;
  throw py::value_error("axis " + axis + ": lat or lon");
}

// pandas' NA is known by the name of its type, so pandas need not be imported to test for it.
bool IsMissing(const py::handle& value) {
  return value.is_none() ||
         std::string(py::str(py::type::handle_of(value).attr("__name__"))) == "NAType";
}

// One coordinate's text by the point files' rules; NaN for none.
double CoordinateOf(const std::string& text, CoordinateAxis axis) {
  const std::string_view trimmed = TrimmedField(text);
  // A field that is empty after trimming is a missing coordinate, not an error; the row keeps its
  // place with NaN.
  if (trimmed.empty()) return NoNumber;
  return ReadCoordinate(trimmed, axis);
}

// The counterpart of CoordinateOf for heights: the same rule for empty fields, but no axis is
// passed to the reader.
double HeightOf(const std::string& text) {
  const std::string_view trimmed = TrimmedField(text);
  if (trimmed.empty()) return NoNumber;
  return ReadNumberField(trimmed);
}

// One value given to Degrees: text read by the rules, a missing one NaN.
// real: numbers.Real.
double DegreesOf(const py::handle& value, CoordinateAxis axis, const py::object& real) {
  if (IsMissing(value)) return NoNumber;
  // A number is degrees already (a column pandas read as numbers).
  if (!py::isinstance<py::bool_>(value) && py::isinstance(value, real)) {
    return value.cast<double>();
  }
  // A bool ends here as well: Python counts it among numbers.Real, and without the test above True
  // would pass as 1 degree.
  if (!py::isinstance<py::str>(value)) {
    throw py::type_error("degrees reads text or numbers, not " + std::string(py::repr(value)));
  }
  const std::string text = value.cast<std::string>();
  try {
    return CoordinateOf(text, axis);
  } catch (const FieldError& error) {
    throw py::value_error(std::string(py::repr(value)) + ": " + error.what());
  }
}

[[noreturn]] void RefuseLine(const std::string& path, std::int64_t line, const std::string& what) {
  throw py::value_error(path + " line " + std::to_string(line) + ": " + what);
}

// The bytes of a point file not yet taken: read a block at a time, those
// taken dropped now and then, so that memory holds the rows read and the
// row being read, not the file.
class PendingBytes {
 public:
  explicit PendingBytes(PointFileBlocks& file) : file_(file) {}

  // The view points into bytes_, so More makes it stale: take it again after each call, along with
  // positions measured in it.
  std::string_view Bytes() const { return bytes_; }
  bool Final() const { return final_; }
  // Where the bytes start in the file.
  std::uint64_t Offset() const { return offset_; }
  // Reads another block, once those before at are dropped; false at the end.
  bool More(std::size_t& at) {
    // Once final, nothing more is read. This keeps whatever follows a Ctrl-Z from being appended
    // after the bytes were cut there.
    if (final_) return false;
    if (at > 0) {
      bytes_.erase(0, at);
      offset_ += at;
      // scanned_ counts from the front of bytes_, so it moves down with the drop: with 1000
      // scanned and 700 dropped, 300 remain scanned. The min keeps the unsigned subtraction from
      // wrapping.
      scanned_ -= std::min(scanned_, at);
      at = 0;
    }
    // The call that meets the end still returns true, so the caller goes round once more and sees
    // the last bytes with Final() set.
    final_ = !file_.ReadMore(bytes_);
    CutAtCtrlZ();
    return true;
  }
  // A Ctrl-Z with data after it ended the bytes at the start of its line:
  // the reader tells it there, once the rows before it are read.
  bool CtrlZMisplaced() const { return misplaced_; }

 private:
  // A Ctrl-Z ends the data, as quorvel-batch takes it, only where nothing
  // but line ends follow it (read on until the bytes after it tell).
  void CutAtCtrlZ() {
    // Starts where the last look stopped, so a long row that needs many blocks is not searched
    // from its beginning each time.
    const std::size_t z = bytes_.find('\x1a', scanned_);
    scanned_ = bytes_.size();
    if (z == std::string::npos) return;
    for (;;) {
      // Whether the Ctrl-Z ends the data depends on the bytes after it, which may not be read yet;
      // the loop adds blocks until the answer is Ends or Misplaced.
      const DataEnd end = FindDataEnd(std::string_view(bytes_).substr(z), final_);
      if (end.kind == DataEnd::Kind::Ends) {
        bytes_.resize(z);
        final_ = true;
        return;
      }
      if (end.kind == DataEnd::Kind::Misplaced) {
        // Cuts back to the start of the Ctrl-Z's line: in "1,2\n3\x1a4" z is 5, the line end is at
        // 3, and the 4 bytes "1,2\n" stay. With z at 0 there is nothing before it to search, and z
        // - 1 would wrap.
        const std::size_t lineEnd = z == 0 ? std::string::npos : bytes_.find_last_of("\r\n", z - 1);
        bytes_.resize(lineEnd == std::string::npos ? 0 : lineEnd + 1);
        final_ = true;
        misplaced_ = true;
        return;
      }
      final_ = !file_.ReadMore(bytes_);
    }
  }

  PointFileBlocks& file_;
  std::string bytes_;
  std::uint64_t offset_ = 0;
  std::size_t scanned_ = 0;  // looked through for a Ctrl-Z
  bool final_ = false;
  bool misplaced_ = false;
};

py::tuple CsvColumnsOf(const std::string& path, PointFileBlocks& file,
                       const ColumnRequest& request) {
  PendingBytes pending(file);
  std::size_t at = 0;
  // The separator is told from the first line, as it was written.
  while (pending.Bytes().find_first_of("\r\n") == std::string_view::npos &&
         pending.Bytes().size() < FirstRowReach && pending.More(at)) {
  }
  // Without a line end, find_first_of gives npos and the min takes all the bytes held. The view is
  // used up before the next More.
  const std::string_view start = pending.Bytes();
  const char separator =
      SeparatorOfHeader(start.substr(0, std::min(start.find_first_of("\r\n"), start.size())));
  CsvRecord record;
  std::int64_t line = 1;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> texts;
  std::vector<std::vector<double>> numbers;
  CsvColumns chosen;
  for (;;) {
    const std::string_view data = pending.Bytes();
    CsvRead read;
    try {
      read = ReadCsvRecord(data, at, separator, pending.Final(), record);
    } catch (const FieldError& error) {
      RefuseLine(path, line, error.what());
    }
    if (read == CsvRead::End) break;
    const bool runsOver = read == CsvRead::RunsOver;
    // Both limits are tested on incomplete rows too, so a quote never closed stops the read
    // instead of filling memory. With at 100 and 1000 bytes held, an unfinished row counts as 900.
    const std::size_t reach = runsOver ? data.size() : record.end;
    // Counted from the start of the file, so blank lines ahead of the header use up the same
    // allowance.
    if (header.empty() && pending.Offset() + reach > FirstRowReach) {
      throw py::value_error(path + ": " + HeaderRunsOn);
    }
    if (reach - (runsOver ? at : record.begin) > RowLimit) RefuseLine(path, line, RowTooLong);
    if (runsOver) {
      // The unfinished row is not resumed: More moves it to the front, sets at to 0, and the next
      // pass parses it again from its first byte.
      pending.More(at);
      continue;
    }
    const std::int64_t first = line;
    line += record.lines;
    at = record.next;
    if (record.end == record.begin) continue;  // a blank line
    std::vector<std::string> fields;
    for (const CsvField& field : record.fields) {
      if (field.end - field.begin > FieldLimit) {
        // The fields stored so far give the index of the one too long. In the header row itself no
        // names are known yet, so none is given.
        const std::size_t k = fields.size();
        RefuseLine(path, first,
                   (k < header.size() ? header[k] + ": " : std::string()) + FieldTooLong);
      }
      fields.push_back(FieldText(data, field));
    }
    if (header.empty()) {
      header = fields;
      try {
        chosen = FindCsvColumns(header, request, HeightKind::Either, false);
      } catch (const FieldError& error) {
        RefuseLine(path, first, error.what());
      }
      texts.resize(header.size());
      numbers.resize(header.size());
      continue;
    }
    // This check must come before the loop below, which indexes texts, numbers and header by the
    // row's own field count.
    if (fields.size() != header.size()) {
      RefuseLine(path, first,
                 "the row has " + std::to_string(fields.size()) + " fields and the header " +
                     std::to_string(header.size()));
    }
    for (std::size_t k = 0; k < fields.size(); ++k) {
      // The chosen columns are signed, negative where there is none, so a missing height matches
      // no column.
      const int column = static_cast<int>(k);
      try {
        if (column == chosen.lat) {
          numbers[k].push_back(CoordinateOf(fields[k], CoordinateAxis::Latitude));
        } else if (column == chosen.lon) {
          numbers[k].push_back(CoordinateOf(fields[k], CoordinateAxis::Longitude));
        } else if (column == chosen.height) {
          numbers[k].push_back(HeightOf(fields[k]));
        } else {
          texts[k].push_back(std::move(fields[k]));
        }
      } catch (const FieldError& error) {
        RefuseLine(path, first, header[k] + ": " + error.what());
      }
    }
  }
  // Told only now, so that a fault in an earlier row is raised first, and before the header test,
  // since a Ctrl-Z in the first line leaves no header either.
  if (pending.CtrlZMisplaced()) RefuseLine(path, line, MisplacedCtrlZ);
  if (header.empty()) throw py::value_error(path + ": no header row");
  py::list names, columns;
  for (std::size_t k = 0; k < header.size(); ++k) {
    names.append(py::str(header[k]));
    const int column = static_cast<int>(k);
    if (column == chosen.lat || column == chosen.lon || column == chosen.height) {
      columns.append(
          py::array_t<double>(static_cast<py::ssize_t>(numbers[k].size()), numbers[k].data()));
    } else {
      py::list column;
      for (const std::string& text : texts[k]) column.append(py::str(text));
      columns.append(column);
    }
  }
  return py::make_tuple(names, columns);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

py::tuple XyzColumnsOf(const std::string& path, PointFileBlocks& file) {
  PendingBytes pending(file);
  std::vector<double> columns[3];
  std::vector<std::string> times;  // cct's fourth column, kept as written
  std::int64_t line = 0;
  std::size_t width = 0;  // the columns of every row: the first row's
  std::size_t at = 0;
  for (;;) {
    const std::string_view data = pending.Bytes();
    // A line is taken only when a byte after its line end is held, or the file is over: for "1
    // 2\r" another block is read, as a following "\n" would otherwise count as a line of its own.
    std::size_t end = at;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
    // A line is whole at its line end (a CR's LF read with it) or the end.
    if (end + 1 >= data.size() && !pending.Final()) {
      if (end - at > RowLimit) RefuseLine(path, line + 1, RowTooLong);
      pending.More(at);
      continue;
    }
    if (at >= data.size()) break;
    if (end - at > RowLimit) RefuseLine(path, line + 1, RowTooLong);
    std::size_t next = end;
    if (next < data.size()) next += data.substr(next, 2) == "\r\n" ? 2 : 1;
    std::string_view text = data.substr(at, end - at);
    at = next;
    ++line;
    // Without a '#', find gives npos and the whole line stays. A line that is all comment yields
    // no fields and is skipped, though still counted.
    text = text.substr(0, text.find('#'));
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < text.size();) {
      while (i < text.size() && IsBlank(text[i])) ++i;
      const std::size_t start = i;
      while (i < text.size() && !IsBlank(text[i])) ++i;
      if (i - start > FieldLimit) RefuseLine(path, line, FieldTooLong);
      if (i > start) fields.emplace_back(text.substr(start, i - start));
    }
    if (fields.empty()) continue;
    // width is 0 until the first row with fields sets it; from then on each row must match it.
    if (fields.size() > 4 || fields.size() < 2 || (width != 0 && fields.size() != width)) {
      RefuseLine(path, line,
                 "a row of " + std::to_string(fields.size()) +
                     " columns: xyz rows are lon lat [h [t]]" +
                     (width == 0 ? "" : ", as many in every row"));
    }
    width = fields.size();
    // Moved on before each read, so that the catch names the field that failed: "10 x" is reported
    // under lat.
    const char* name = "lon";
    try {
      columns[0].push_back(ReadCoordinate(fields[0], CoordinateAxis::Longitude));
      name = "lat";
      columns[1].push_back(ReadCoordinate(fields[1], CoordinateAxis::Latitude));
      name = "h";
      if (width >= 3) columns[2].push_back(ReadNumberField(fields[2]));
    } catch (const FieldError& error) {
      RefuseLine(path, line, std::string(name) + ": " + error.what());
    }
    if (width == 4) times.push_back(std::move(fields[3]));
  }
  // Here line counts the lines already taken, so the Ctrl-Z's line is the next one.
  if (pending.CtrlZMisplaced()) RefuseLine(path, line + 1, MisplacedCtrlZ);
  py::list names, arrays;
  const char* named[] = {"lon", "lat", "h"};
  // A file without rows has width 0 and still gives empty lon and lat columns; widths 3 and 4 add
  // h, and t follows below as text.
  for (std::size_t k = 0; k < std::min<std::size_t>(std::max<std::size_t>(width, 2), 3); ++k) {
    names.append(named[k]);
    arrays.append(
        py::array_t<double>(static_cast<py::ssize_t>(columns[k].size()), columns[k].data()));
  }
  if (width == 4) {
    names.append("t");
    py::list column;
    for (const std::string& time : times) column.append(py::str(time));
    arrays.append(column);
  }
  return py::make_tuple(names, arrays);
}

}  // namespace

py::object Degrees(const py::handle& texts, const std::string& axis) {
  const CoordinateAxis which = AxisNamed(axis);
  const py::object real = py::module_::import("numbers").attr("Real");
  if (py::isinstance<py::str>(texts) || IsMissing(texts) || py::isinstance(texts, real)) {
    return py::float_(DegreesOf(texts, which, real));
  }
  const py::module_ np = py::module_::import("numpy");
  py::object given = py::reinterpret_borrow<py::object>(texts);
  py::object index = py::none();
  // Both attributes are needed: a list has an index method too, but no to_numpy.
  if (py::hasattr(given, "index") && py::hasattr(given, "to_numpy")) {  // a pandas Series
    index = given.attr("index");
    given =
        given.attr("to_numpy")(py::arg("dtype") = py::module_::import("builtins").attr("object"));
  }
  // Kept as objects, because numpy would otherwise turn a mix such as ["10N", 5] into text
  // throughout, and the 5 would no longer be taken as a number.
  const py::array objects = np.attr("asarray")(given, py::arg("dtype") = "object");
  py::array_t<double> values(
      std::vector<py::ssize_t>(objects.shape(), objects.shape() + objects.ndim()));
  double* out = values.mutable_data();
  // ravel walks the items in C order, the order in which the new array is laid out, so a plain
  // running pointer fills any shape.
  for (const py::handle item : objects.attr("ravel")()) *out++ = DegreesOf(item, which, real);
  if (!index.is_none())
    return py::module_::import("pandas").attr("Series")(values, py::arg("index") = index);
  return values;
}

py::tuple FindPointColumns(const py::iterable& names, const std::string& lat,
                           const std::string& lon, const std::string& height) {
  std::vector<std::string> header;
  // Names that are not text are converted, so a column named 3 is matched, and returned, as "3".
  for (const py::handle name : names) header.push_back(py::str(name));
  CsvColumns found;
  try {
    // The same choice of HeightKind and flag as in CsvColumnsOf, so a header gives the same
    // columns by either way.
    found = FindCsvColumns(header, {lat, lon, height}, HeightKind::Either, false);
  } catch (const FieldError& error) {
    throw py::value_error(error.what());
  }
  const auto named = [&](int column) -> py::object {
    return column < 0 ? py::object(py::none()) : py::object(py::str(header[column]));
  };
  return py::make_tuple(named(found.lat), named(found.lon), named(found.height));
}

py::tuple ReadPointColumns(const std::string& path, const std::string& layout,
                           const std::string& lat, const std::string& lon,
                           const std::string& height) {
  // Checked before the file is opened, since opening a pipe can wait for its writer. The column
  // choices play no part for xyz, whose order is fixed.
  if (layout != "csv" && layout != "xyz")
    throw py::value_error("layout " + layout + ": csv or xyz");
  PointFileBlocks file(path);
  if (layout == "xyz") return XyzColumnsOf(path, file);
  return CsvColumnsOf(path, file, {lat, lon, height});
}

}  // namespace quorvel
