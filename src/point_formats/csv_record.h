#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// One field of a CSV record: where its text lies in the data (inside the
// quotes of a quoted field), and whether doubled quotes in it stand for one.
struct CsvField {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool doubledQuotes = false;
  bool quoted = false;
};

// One record of a CSV file (RFC 4180): its bytes without the line end, its
// fields, and how many lines it spans (a quoted field may hold line ends).
struct CsvRecord {
  std::size_t begin = 0;
  std::size_t end = 0;   // where its line end starts
  std::size_t next = 0;  // where the next record starts
  std::int64_t lines = 0;
  std::vector<CsvField> fields;
};

enum class CsvRead {
  Record,    // a whole record was read
  RunsOver,  // the record needs bytes after the data (only when not final)
  End,       // no record: the data ends
};

// Reads the record that starts at the offset. A record ends at LF, CR LF or
// a lone CR outside quotes, or where final data ends. Raises FieldError for a
// quoted field that is never closed or has text after its closing quote.
CsvRead ReadCsvRecord(std::string_view data, std::size_t at, char separator, bool final,
                      CsvRecord& record);

// A field's text, its doubled quotes made single.
std::string FieldText(std::string_view data, const CsvField& field);

// The separator a header line uses: the most frequent of comma, semicolon and
// tab outside quotes, up to the first line end outside quotes; a comma when
// it has none.
char SeparatorOfHeader(std::string_view header);

// A field as a CSV file of this separator writes it: in quotes, its quotes
// doubled, when it holds the separator, a quote or a line end.
std::string CsvQuoted(std::string_view text, char separator);

}  // namespace quorvel
