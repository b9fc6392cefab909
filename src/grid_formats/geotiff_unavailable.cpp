// The GeoTIFF reader where libtiff is not at hand (the Windows build): the
// format is still told by its content, and refused with a clear reason.
#include "grid_formats/geotiff_reader.h"

namespace quorvel {

GridImage ReadGeoTiff(std::string_view) {
  throw GridFormatError("this build reads no GeoTIFF files; convert the grid to GTX");
}

GridImage ReadGeoTiff(RandomAccessBytes&) { return ReadGeoTiff(std::string_view()); }

void RegisterGeoTiffTags() {}

}  // namespace quorvel
