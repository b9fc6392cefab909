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

// The bytes of a geoid PGM file: "P5", the comments as given (each line
// without its "# "), width, height and maxval 65535, then the samples as
// given, big-endian, rows from the north.
std::string PgmBytes(std::int32_t width, std::int32_t height,
                     const std::vector<std::string>& comments,
                     const std::vector<std::uint16_t>& samples);

// The bytes of an NGS .bin file in the byte order given: the 44-byte header
// (ikind 1 unless told otherwise), then the values as given, rows from the
// south.
std::string NgsBinBytes(std::endian order, double south, double west, double latStep,
                        double lonStep, std::int32_t rows, std::int32_t columns,
                        const std::vector<float>& values, std::int32_t ikind = 1);

// The bytes of a netCDF classic file of a float variable z(lat, lon), or
// z(time, lat, lon) when times are given, over the latitudes and longitudes
// given, its values 0, 1, 2 ... from the first time's first latitude's row.
std::string NetCdfBytes(const std::vector<double>& lats, const std::vector<double>& lons,
                        const std::vector<double>& times = {});

}  // namespace quorvel::testing
