#pragma once

#include <string_view>

#include "grid_formats/grid_format.h"

namespace quorvel {

// How many of a file's first bytes DetectGridFormat needs, at most.
inline constexpr std::size_t FormatDetectionBytes = 4096;

// The format of a grid file, told from its first bytes (fewer only when the
// file is shorter). A file that starts with a number, after any characters
// of code 32 or below, is the text format, as is anything no other format
// claims: its own rules then answer it.
GridFormat DetectGridFormat(std::string_view start);

}  // namespace quorvel
