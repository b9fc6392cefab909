#pragma once

#include <cstdint>
#include <optional>

#include "grid_formats/byte_source.h"

namespace quorvel {

// How far into a netCDF classic file (CDF-1, its 64-bit offset form CDF-2, or
// the 64-bit data form CDF-5) its header places its variables' values: the
// end of the last byte of them, records included. The netCDF library reads
// the bytes past a file's end as zeros and says nothing, so a file cut short
// is told only by this. nullopt for bytes that do not start with such a
// header, or a header that cannot be read through (GDAL then says what it
// finds).
std::optional<std::uint64_t> NetCdfClassicExtent(RandomAccessBytes& file);

}  // namespace quorvel
