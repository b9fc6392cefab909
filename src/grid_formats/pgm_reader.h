#pragma once

#include <string_view>

#include "grid_formats/byte_source.h"
#include "grid_formats/grid_image.h"
#include "os/mapped_file.h"

namespace quorvel {

// The PGM geoid format: a binary greymap ("P5") of 16-bit big-endian samples
// (maxval 65535) whose header comments give the values' offset and scale
// ("# Offset -108", "# Scale 0.003": value = offset + scale x sample), and
// may give a description and a vertical datum. The rows run from 90 N to
// 90 S, the columns from 0 E round the globe, width = 360 / step and
// height = 180 / step + 1. The samples are kept as they are (two bytes a
// node) and turned into values as they are looked up.

// Whether a file's first bytes are such a greymap's.
bool LooksLikePgm(std::string_view start);

// Reads the header, then the samples as they come into memory of their own.
GridImage ReadPgm(ByteSource& source);
GridImage ReadPgm(std::string_view bytes);

// The same with the samples looked up where the file lies.
GridImage MapPgm(MappedFile&& file);

}  // namespace quorvel
