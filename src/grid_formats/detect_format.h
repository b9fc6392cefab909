#pragma once

#include <string_view>

#include "grid_formats/grid_format.h"

namespace quorvel {

// How many of a file's first bytes DetectGridFormat needs, at most.
inline constexpr std::size_t FormatDetectionBytes = 4096;

// The byte-order mark some editors put first in a UTF-8 text.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The format of a grid file, told from its first bytes (fewer only when the
// file is shorter). A file that starts with a number, after any characters
// of code 32 or below, or holds nothing but those, is the text format,
// unless it is an ISG file whose free text starts with a number; a file no
// format claims is Unknown.
GridFormat DetectGridFormat(std::string_view start);

}  // namespace quorvel
