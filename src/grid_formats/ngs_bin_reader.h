#pragma once

#include <string_view>

#include "grid_formats/byte_source.h"
#include "grid_formats/grid_image.h"

namespace quorvel {

// NOAA NGS .bin, the US geoid models' format (GEOID18, GEOID12B, ...): a
// 44-byte header of four doubles (southern latitude, western longitude,
// latitude and longitude spacing, in degrees) and three int32 (rows,
// columns, ikind), then rows x columns float32 values in rows from south to
// north, each row from west to east. Only ikind 1, 32-bit float values, is
// read.
//
// The files come in either byte order (little-endian for the PC files). The
// order is the one in which the header is sane: ikind 1, finite positive
// steps, latitudes on the globe, positive counts whose values fit the file
// where its size is known. ikind alone tells them apart, since 1 read in the
// other order is 16777216; the rest keeps other files from being taken.
//
// The western longitude may be given 0..360 or -180..180. A value of -999 or
// below marks a node with no data (NGS writes -999 or -9999 there; no geoid
// height comes near it), and so does a NaN; an infinite value is refused.
GridImage ReadNgsBin(std::string_view bytes);
// The same, taking the bytes as it goes, straight into the values: no copy
// of the file beside them.
GridImage ReadNgsBin(ByteSource& source);

// True when the first bytes hold an NGS .bin header, in either byte order,
// with ikind 1 and a grid on the globe. The counts are not held against the
// file's size here: a short file is claimed, and its reader says it is short.
bool LooksLikeNgsBin(std::string_view start);

}  // namespace quorvel
