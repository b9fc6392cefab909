#pragma once

#include <string>

#include "map/colour_scale.h"

namespace quorvel {

// A picture of width x height pixels (0xAARRGGBB, rows from the top) as the
// bytes of a PNG file, by libpng. Raises std::runtime_error with libpng's
// words should it fail.
std::string EncodePng(const Rgb* pixels, int width, int height);

}  // namespace quorvel
