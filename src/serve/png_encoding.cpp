#include "serve/png_encoding.h"

#include <png.h>

#include <bit>
#include <cstring>
#include <stdexcept>

namespace quorvel {

std::string EncodePng(const Rgb* pixels, int width, int height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // 0xAARRGGBB in memory on a little-endian machine: B, G, R, A.
  static_assert(std::endian::native == std::endian::little);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // The size first, then the bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) {
    throw std::runtime_error(std::string("PNG: ") + image.message);
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr)) {
    throw std::runtime_error(std::string("PNG: ") + image.message);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace quorvel
