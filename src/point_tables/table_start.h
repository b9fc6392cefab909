#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "point_formats/point_table_options.h"
#include "text_files/text_channel.h"

namespace quorvel {

// How far a table's start is read for its header and first row: a header
// that runs on past it is refused with HeaderRunsOn, and a first row that
// does is left to the rows' reading, which tells its line.
inline constexpr std::size_t FirstRowReach = std::size_t{1} << 20;
inline constexpr const char* HeaderRunsOn =
    "the header runs on past its first megabyte: a quote never closed?";

// The start of a CSV or xyz point file, read before any row is looked up:
// what the result's header and the reading of every row depend on.
struct TableStart {
  // A CSV file's header record (its bytes, without the line end), its line
  // end and the lines it spans; empty for --no-header and for xyz.
  bool hasHeader = false;
  std::string header;
  std::string lineEnd;
  std::int64_t headerLines = 0;
  // The separator, told from the header (or, without one, the first row).
  char separator = ',';
  // The first row that holds something: a CSV record's bytes, or an xyz
  // line; empty when the file has none.
  std::string firstRow;
  // Every byte read after the header, the first row's included: up to a
  // Ctrl-Z that ended the data, or past one that did not yet (the rows'
  // reading judges it, as FindDataEnd tells).
  std::string rest;
  // A Ctrl-Z with nothing but line ends after it ended the data within what
  // was read: nothing follows.
  bool dataEnded = false;
};

// Reads the start of an open point file of the layout (past a byte-order
// mark): up to the end of its first row. False when a CSV file with a header
// holds none. A failed read leaves its code pending; a quoted field never
// closed, or a Ctrl-Z in the header's line with data after it, raises
// FieldError.
bool ReadTableStart(TextChannel& input, PointLayout layout, bool hasHeader, TableStart& start);

}  // namespace quorvel
