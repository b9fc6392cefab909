#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::testing {

// The bytes of a GTX file: the header, then the values as given, rows from
// the south.
std::string GtxBytes(double south, double west, double latStep, double lonStep, std::int32_t rows,
                     std::int32_t columns, const std::vector<float>& values);

}  // namespace quorvel::testing
