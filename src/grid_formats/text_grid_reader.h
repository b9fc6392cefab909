#pragma once

#include <string_view>

#include "grid_formats/grid_file_reading.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// The status of a text grid whose header asks for more rows or columns than
// the format holds.
inline constexpr const char* TooLargeTextGrid =
    "not a valid grid file: more than 3000 rows or columns";

// The text format: six header numbers (south, north, west, east, latitude
// and longitude spacing), the rest of that line skipped, then the values row
// by row from north to south, each row from west to east, all by the number
// rules of the text channel. Its header is read once: the values follow from
// where it stands, which gives what opening the file again and reading the
// header once more would, and also reads a pipe or the standard input.
//
// A header that breaks its rules, or asks for more than 3000 rows or
// columns, is refused with a status alone; a file that ends before its last
// value is refused with how many it held. A number that cannot be read or
// stored raises its failure as the channel reports it.
GridImage ReadTextGrid(GridFileReading& file);

// A file that starts with a number, after any characters of code 32 or
// below, or holds nothing but those.
bool LooksLikeTextGrid(std::string_view start);

}  // namespace quorvel
