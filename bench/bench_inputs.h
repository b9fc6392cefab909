#pragma once

#include <string>

namespace quorvel::bench {

// A grid file of rows x columns values like -123.4567 over 10 to 40 north and
// 0 to 30 east, one grid row a line, CR LF line ends.
void WriteGridFile(const std::string& path, int rows, int columns);

// A point file of count points spread over the grid of WriteGridFile, with a
// few outside it, CR LF line ends.
void WritePointFile(const std::string& path, int count);

}  // namespace quorvel::bench
