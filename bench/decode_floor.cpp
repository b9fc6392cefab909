// The floor of loading a compressed GeoTIFF: one thread of libtiff decoding
// every tile (or strip) of the file into one buffer, nothing else done.
// usage: decode_floor FILE.tif
#include <tiffio.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.tif\n", argv[0]);
    return 2;
  }
  TIFFSetWarningHandler(nullptr);  // GeoTIFF's own tags are not libtiff's
  TIFF* tiff = TIFFOpen(argv[1], "r");
  if (tiff == nullptr) return 1;
  const bool tiled = TIFFIsTiled(tiff) != 0;
  const tmsize_t pieceBytes = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
  const ttile_t pieces = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  std::vector<char> piece(static_cast<std::size_t>(pieceBytes));
  double sum = 0;
  for (ttile_t k = 0; k < pieces; ++k) {
    const tmsize_t n = tiled ? TIFFReadEncodedTile(tiff, k, piece.data(), pieceBytes)
                             : TIFFReadEncodedStrip(tiff, k, piece.data(), pieceBytes);
    if (n < 0) return 1;
    sum += piece[0];
  }
  TIFFClose(tiff);
  std::printf("%u %s, checksum %g\n", static_cast<unsigned>(pieces), tiled ? "tiles" : "strips",
              sum);
  return 0;
}
