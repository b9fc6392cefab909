#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// How a file given as the program's own point file (name lat lon value, one
// point a line) shows that it is rather a CSV or xyz file, whose rows that
// reading takes apart wrongly or refuses: why (its first line is a CSV
// header, a CSV row, an xyz row or an xyz comment) and the options of the
// CSV and xyz road that read it ("--in csv", "--in csv --no-header",
// "--in xyz").
struct TableLook {
  std::string why;
  std::string options;
};

// Looks at a file's first bytes (past a byte-order mark). A first line that
// reads as a point is taken for one, whatever else it might be (xyz rows of
// four numbers, lon lat h t, look like points with numbers for names).
std::optional<TableLook> LookForTable(std::string_view start);

}  // namespace quorvel
