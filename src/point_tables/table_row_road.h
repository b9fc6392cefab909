#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/double_lookup.h"
#include "point_formats/column_choice.h"
#include "point_formats/csv_record.h"
#include "point_formats/point_table_options.h"
#include "point_tables/piece_road.h"
#include "point_tables/table_start.h"

namespace quorvel {

// The rows of a CSV or xyz point file: each row's coordinates read (decimal
// degrees or degrees, minutes and seconds), its value looked up, and the row
// written as the output layout has it: a CSV row unchanged with the value
// (and the converted height) added under their headers, empty where there is
// none; an xyz row as lon lat [h] [t] value, NaN where there is none. Every
// row keeps its place; a row with an empty coordinate (or height to convert)
// is kept with no values and counted as skipped.
class TableRowRoad : public PieceRoad {
 public:
  TableRowRoad(const LoadedGrid& grid, InterpolationMethod method,
               const PointTableOptions& options);

  // The file's start (its header and first row): the columns, the
  // separator and the rows' width found before any row is read. Raises
  // FieldError.
  void TakeStart(const TableStart& start);

  // Whether a CSV result begins with a header, and that header.
  bool HasResultHeader() const;
  std::string ResultHeader() const;
  // What the result holds before its first row: for a CSV result, the
  // byte-order mark a CSV file began with (spreadsheets read the result as
  // UTF-8 by it), and the header with the file's own line end.
  std::string ResultStart(const TableStart& start, TextStart fileStart) const;

  // A Ctrl-Z ends the data only where nothing but line ends follow it, as
  // FindDataEnd tells; elsewhere it fails its row's line.
  PieceResult Read(const char* data, std::size_t size, bool final,
                   TextChannel& scratch) const override;
  bool DataEndsAtCtrlZ() const override { return false; }

 private:
  struct Row;
  PieceResult ReadCsv(std::string_view data, bool final) const;
  PieceResult ReadXyz(std::string_view data, bool final) const;
  // Why a CSV record's field count, not the rows' width, is refused.
  std::string WidthFault(std::size_t fields) const;
  // The record's bytes as written: padded or cut to the rows' width.
  void AppendRecord(std::string_view data, const CsvRecord& record, std::string& out) const;
  // Reads the row's coordinates (and height) from its texts; false when it
  // is skipped, with a coordinate or the height to convert empty. Raises
  // FieldError, which RowFieldProblem tells with the field's column.
  bool ReadRow(Row& row) const;
  std::string RowFieldProblem(const Row& row, const char* what) const;
  // Reads the row and looks its value up: false when the piece failed at
  // it (it tells why, with the field's column).
  bool TakeRow(const DoubleLookup& lookup, Row& row, PieceResult& piece) const;
  // Looks the row's value up (in double precision: the values Python's
  // lookups give) and counts it; false when the lookup failed (the piece
  // then tells why).
  bool LookUp(const DoubleLookup& lookup, Row& row, PieceResult& piece) const;
  // The row's values as the output layout writes them.
  void WriteValues(const Row& row, std::string& out) const;
  // An xyz row as a CSV result's row: its columns, then its values.
  void WriteXyzRowAsCsv(const Row& row, std::string& out) const;
  double RowHeight(const Row& row) const;

  // The grid is placed only once rows are read (it may load while the
  // point file is cut into pieces): each piece takes its lookup then.
  const LoadedGrid& grid_;
  const InterpolationMethod method_;
  PointTableOptions options_;
  bool heightNeeded_;
  // A CSV file's header: its raw bytes, names (the columns' numbers without
  // one), separator and columns.
  std::string header_;
  std::vector<std::string> names_;
  char separator_ = ',';
  CsvColumns columns_;
  // The fields every CSV row has: the header's, one more where each row
  // ends in an empty field after the header's last (trailing_), or without
  // a header the first row's.
  std::size_t width_ = 0;
  bool trailing_ = false;
  // An xyz file's first row has a fourth column, a time (lon lat h t).
  bool xyzTimes_ = false;
  // The added columns' names, made unlike the file's own.
  std::string valueName_, heightName_;
};

}  // namespace quorvel
