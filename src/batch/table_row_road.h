#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/piece_road.h"
#include "grid/double_lookup.h"
#include "point_formats/column_choice.h"
#include "point_formats/point_table_options.h"

namespace quorvel {

// The rows of a CSV or xyz point file: each row's coordinates read (decimal
// degrees or degrees, minutes and seconds), its value looked up, and the row
// written as the output layout has it: a CSV row unchanged with the value
// (and the converted height) added, empty where there is none; an xyz row as
// lon lat [h] value, NaN where there is none. Every row keeps its place.
class TableRowRoad : public PieceRoad {
 public:
  TableRowRoad(const LoadedGrid& grid, InterpolationMethod method,
               const PointTableOptions& options);

  // A CSV file's header record (its bytes, without the line end): its
  // columns found before any row is read. Raises FieldError.
  void TakeCsvHeader(std::string_view header);

  // What the result file begins with: the header of a CSV result.
  std::string ResultHeader() const;

  PieceResult Read(const char* data, std::size_t size, bool final,
                   TextChannel& scratch) const override;

 private:
  struct Row;
  PieceResult ReadCsv(std::string_view data, bool final) const;
  PieceResult ReadXyz(std::string_view data, bool final) const;
  // Looks the row's value up (in double precision: the values Python's
  // lookups give) and counts it; false when the lookup failed (the piece
  // then tells why).
  bool LookUp(const DoubleLookup& lookup, Row& row, PieceResult& piece) const;
  // The row's values as the output layout writes them.
  void WriteValues(const Row& row, std::string& out) const;
  double RowHeight(const Row& row) const;

  // The grid is placed only once rows are read (it may load while the
  // point file is cut into pieces): each piece takes its lookup then.
  const LoadedGrid& grid_;
  const InterpolationMethod method_;
  PointTableOptions options_;
  bool heightNeeded_;
  // A CSV file's header: its raw bytes, names, separator and columns.
  std::string header_;
  std::vector<std::string> names_;
  char separator_ = ',';
  CsvColumns columns_;
};

// A CSV file's header record as read: its bytes, its line end, the lines it
// spans.
struct CsvHeader {
  std::string record;
  std::string lineEnd;
  std::int64_t lines = 0;
};

// Reads a CSV file's header record from the start of an open point file:
// true with the header and what was read after it in rest; false when the
// file is empty. A failed read leaves its code pending; a quoted name never
// closed raises FieldError.
bool ReadCsvHeader(TextChannel& input, CsvHeader& header, std::string& rest);

}  // namespace quorvel
