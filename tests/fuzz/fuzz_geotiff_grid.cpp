// The GeoTIFF reader on arbitrary bytes.
#include "fuzz_grid_image.h"
#include "grid_formats/geotiff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::CheckReader(quorvel::ReadGeoTiff, data, size);
  return 0;
}
