#pragma once

#include <cstdint>
#include <string>

#include "grid_formats/grid_header.h"
#include "number_text/extended.h"

namespace quorvel {

// The text format holds at most this many rows and columns.
inline constexpr std::int32_t MaxGridDim = 3000;

enum class HeaderVerdict {
  Valid,
  // A rule is broken, or a pair of bounds rounds to the same 32-bit float
  // (the grid would have no span to interpolate over).
  BrokenRules,
  // The grid would have more than 3000 rows or columns.
  TooLarge,
};

// The eight header rules, then the checks that keep a grid within the text
// format's limit of MaxGridDim rows and columns.
HeaderVerdict TestHeader(const GridHeader& header);

// Why a header that TestHeader finds broken is so, in words for the user:
// the first rule it breaks.
std::string HeaderProblem(const GridHeader& header);

// When the header's spacing does not divide its span, the nodes lie at
// another spacing than the header gives: words that say so, or empty.
std::string SpacingWarning(const GridHeader& header);

// (upper - lower) / spacing + 1 in extended precision: the grid's size before
// it is rounded to an integer.
Extended GridSizeBeforeRounding(double lower, double upper, double spacing);

}  // namespace quorvel
