/*
 * Cuts CSV bytes into records by offsets alone: ReadCsvRecord copies no text, and FieldText makes
 * the copy, with quotes undoubled, when a field's text is wanted. The offsets count from the start
 * of the data passed in, so FieldText needs that same data. A caller walks the bytes by passing
 * each record's next as the following at. SeparatorOfHeader can find the separator first, and
 * CsvQuoted goes the other way, from text to a field.
 */
#include "point_formats/csv_record.h"

#include <cstring>

#include "point_formats/field_error.h"

namespace quorvel {

CsvRead ReadCsvRecord(std::string_view data, std::size_t at, char separator, bool final,
                      CsvRecord& record) {
  if (at >= data.size()) return CsvRead::End;
  record.begin = at;
  record.lines = 1;
  record.fields.clear();
  const std::size_t size = data.size();
  std::size_t i = at;
  for (;;) {
    CsvField field;
    if (i < size && data[i] == '"') {
      field.quoted = true;
      field.begin = ++i;
      for (;;) {
        const void* quote = std::memchr(data.data() + i, '"', size - i);
        if (quote == nullptr) {
          // The closing quote may lie in bytes still to come. The record is half filled here, so
          // it must be read again from the same offset with more data.
          if (!final) return CsvRead::RunsOver;
          throw FieldError("a quoted field is not closed");
        }
        const std::size_t q = static_cast<const char*>(quote) - data.data();
        for (std::size_t k = i; k < q; ++k) {
          // Line ends inside the quotes: CR LF, LF or a lone CR count once.
          if (data[k] == '\n' || (data[k] == '\r' && (k + 1 >= size || data[k + 1] != '\n'))) {
            ++record.lines;
          }
        }
        if (q + 1 < size && data[q + 1] == '"') {
          field.doubledQuotes = true;
          i = q + 2;
          continue;
        }
        // A quote as the last byte may be the first of a doubled pair, which only the next byte
        // tells.
        if (q + 1 >= size && !final) return CsvRead::RunsOver;
        field.end = q;
        i = q + 1;
        break;
      }
      if (i < size && data[i] != separator && data[i] != '\n' && data[i] != '\r') {
        throw FieldError("text after a quoted field's closing quote");
      }
    } else {
      field.begin = i;
      while (i < size && data[i] != separator && data[i] != '\n' && data[i] != '\r') ++i;
      field.end = i;
    }
    record.fields.push_back(field);
    // A separator promises another field, so "a," gives two, the second empty, even where the data
    // ends.
    if (i < size && data[i] == separator) {
      ++i;
      continue;
    }
    break;
  }
  record.end = i;
  if (i >= size) {
    // The data ends without a line end: the record is whole only when no
    // more data follows.
    if (!final) return CsvRead::RunsOver;
    record.next = i;
    return CsvRead::Record;
  }
  if (data[i] == '\r') {
    // A lone CR here may be half of a CR LF; taken alone, it would leave the LF to read as an
    // extra record with one empty field.
    if (i + 1 >= size && !final) return CsvRead::RunsOver;
    record.next = i + 1 < size && data[i + 1] == '\n' ? i + 2 : i + 1;
  } else {
    record.next = i + 1;
  }
  return CsvRead::Record;
}

std::string FieldText(std::string_view data, const CsvField& field) {
  std::string text(data.substr(field.begin, field.end - field.begin));
  if (!field.doubledQuotes) return text;
  std::string single;
  single.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    single += text[i];
    if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
  }
  return single;
}

char SeparatorOfHeader(std::string_view header) {
  std::size_t counts[3] = {0, 0, 0};
  const char separators[3] = {',', ';', '\t'};
  bool quoted = false;
  for (const char c : header) {
    // A doubled quote flips this twice, so the state after the pair is right without looking
    // ahead.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    for (int k = 0; k < 3; ++k) counts[k] += c == separators[k];
  }
  int best = 0;
  for (int k = 1; k < 3; ++k) {
    // Only a greater count wins, so a tie goes to the earlier separator: one comma and one
    // semicolon give the comma.
    if (counts[k] > counts[best]) best = k;
  }
  return separators[best];
}

std::string CsvQuoted(std::string_view text, char separator) {
  if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

}  // namespace quorvel
