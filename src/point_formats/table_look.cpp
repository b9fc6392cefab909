/*
 * Guesses a table's layout from its first line that is not blank, by trying the real readers on it
 * and taking a FieldError as a no. The tests run from the narrowest claim to the loosest: a point,
 * an xyz comment, an xyz row, a CSV header, then a CSV row. The first that fits decides, so their
 * order matters. No value that is read is kept; only the reason and the options come back.
 */
#include "point_formats/table_look.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "point_formats/column_choice.h"
#include "point_formats/coordinate_text.h"
#include "point_formats/csv_record.h"
#include "point_formats/field_error.h"

namespace quorvel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> BlankSeparated(std::string_view line) {
  std::vector<std::string_view> tokens;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

bool IsPlainNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "46.5" passes, "46.5N" does not.
  return error == std::errc() && end == text.data() + text.size();
}

// Whether a reading takes the text: its refusal is the answer sought here,
// not a failure to tell.
template <typename Read>
bool Reads(Read read) {
  try {
    read();
    return true;
  } catch (const FieldError&) {
    return false;
  }
}

bool IsCoordinate(std::string_view text, CoordinateAxis axis) {
  return Reads([&] { ReadCoordinate(text, axis); });
}

}  // namespace

std::optional<TableLook> LookForTable(std::string_view start) {
  // The first line that holds something.
  std::string_view line;
  for (std::size_t at = 0;;) {
    if (at >= start.size()) return std::nullopt;
    // A line cut at the bytes' end is longer than any point's line.
    const std::size_t end = std::min(start.find_first_of("\r\n", at), start.size());
    line = start.substr(at, end - at);
    if (line.find_first_not_of(" \t") != std::string_view::npos) break;
    // After a CR LF this lands on the LF, which gives an empty line that the next turn skips.
    at = end + 1;
  }
  const std::vector<std::string_view> tokens = BlankSeparated(line);
  // A name and three numbers: a point, read as the file's own rules read it.
  if (tokens.size() >= 4 && IsPlainNumber(tokens[1]) && IsPlainNumber(tokens[2]) &&
      IsPlainNumber(tokens[3])) {
    return std::nullopt;
  }
  // There is a first token, since the loop above stops only at a line with something besides
  // blanks.
  if (tokens.front().starts_with('#')) {
    return TableLook{"its first line is a comment, as in an xyz file", "--in xyz"};
  }
  // The order of the axes matters: "200 45" fits as longitude 200 and latitude 45, while "45 200"
  // fails because 200 is no latitude.
  if ((tokens.size() == 2 || tokens.size() == 3) &&
      IsCoordinate(tokens[0], CoordinateAxis::Longitude) &&
      IsCoordinate(tokens[1], CoordinateAxis::Latitude) &&
      (tokens.size() == 2 || Reads([&] { ReadNumberField(tokens[2]); }))) {
    return TableLook{"its first line is an xyz row (lon lat h)", "--in xyz"};
  }
  const char separator = SeparatorOfHeader(line);
  CsvRecord record;
  // The line is passed as final, so a quoted field that runs on to the next line raises FieldError
  // and the file is not taken for CSV.
  if (!Reads([&] { ReadCsvRecord(line, 0, separator, true, record); }) ||
      record.fields.size() < 2) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  int coordinates = 0;
  for (const CsvField& field : record.fields) {
    names.push_back(FieldText(line, field));
    // The two tests are joined by "or", so a field adds at most one: 46.5 fits both axes and
    // counts once, and "P1,46.5,7.25" gives two.
    coordinates += IsCoordinate(names.back(), CoordinateAxis::Longitude) ||
                   IsCoordinate(names.back(), CoordinateAxis::Latitude);
  }
  if (Reads([&] { FindCsvColumns(names, {}, HeightKind::Either, false); })) {
    return TableLook{"its first line is a CSV header", "--in csv"};
  }
  if (coordinates >= 2) {
    return TableLook{"its first line is a CSV row", "--in csv --no-header"};
  }
  return std::nullopt;
}

}  // namespace quorvel
