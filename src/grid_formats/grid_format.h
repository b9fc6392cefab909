#pragma once

#include <string_view>

namespace quorvel {

// The formats a grid file may be written in; Unknown for a file none of them
// claims. Each has its row in the format table (grid_format_table.h). Gdal is
// every raster GDAL opens that no format of the tool's own claims.
enum class GridFormat { Text, Gtx, Isg, GeoTiff, Pgm, NgsBin, Gdal, Unknown };

// The byte-order mark some editors put first in a UTF-8 text.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace quorvel
