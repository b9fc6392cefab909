#pragma once

#include <string_view>

#include "grid_formats/byte_source.h"
#include "grid_formats/grid_image.h"
#include "os/mapped_file.h"

namespace quorvel {

// GTX: a 40-byte big-endian header of four doubles (south latitude, west
// longitude, latitude step, longitude step) and two int32 (rows, columns),
// then rows x columns big-endian float32 values in rows from south to north,
// each row from west to east. -88.8888 marks a node with no data.
GridImage ReadGtx(std::string_view bytes);
// The same, taking the bytes as it goes: no copy of the file beside the
// values.
GridImage ReadGtx(ByteSource& source);
// The same from the whole file mapped where it lies: checked as ReadGtx
// checks it, with the same refusals, but its values are left in place, in
// the file's bytes (GridImage::fileValues), and the image holds the mapping.
// Nothing is copied and nothing allocated for them.
GridImage MapGtx(MappedFile&& file);

// True when the first bytes hold a GTX header that places a grid on the globe.
bool LooksLikeGtx(std::string_view start);

}  // namespace quorvel
