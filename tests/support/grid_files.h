#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::testing {

// The bytes of a GTX file: the header, then the values as given, rows from
// the south.
std::string GtxBytes(double south, double west, double latStep, double lonStep, std::int32_t rows,
                     std::int32_t columns, const std::vector<float>& values);

// The bytes of an NGS .bin file in the byte order given: the 44-byte header
// (ikind 1 unless told otherwise), then the values as given, rows from the
// south.
std::string NgsBinBytes(std::endian order, double south, double west, double latStep,
                        double lonStep, std::int32_t rows, std::int32_t columns,
                        const std::vector<float>& values, std::int32_t ikind = 1);

}  // namespace quorvel::testing
