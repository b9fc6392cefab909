#pragma once

#include <string>

#include "number_text/extended.h"

namespace quorvel {

// The layout of a number with a width and a number of decimals: blanks in
// front up to the width, never cut. The value is carried to 17 decimal places
// of its scaled mantissa and rounded half away from zero on that digit string.
// Magnitudes from 2^120 on take the exponent form. A width above 255 acts as
// 255, decimals above 216 as 216; negative ones act as 0.
std::string FormatFixed(Extended x, int width, int decimals);

// Appends FormatFixed(x, width, decimals) to out, the same bytes, faster for
// the layouts of the result line (up to 9 decimals, values below 10^12).
void AppendFixed(std::string& out, Extended x, int width, int decimals);
// The same for a 32-bit float, faster still: its digits come of integer
// arithmetic that gives the value of the extended steps, which it takes only
// where that value is not certain.
void AppendFixed(std::string& out, float x, int width, int decimals);

}  // namespace quorvel
