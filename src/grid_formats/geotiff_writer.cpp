/*
 * Builds a tiled GeoTIFF in a growing string and passes the finished bytes to the sink in one
 * write. libtiff reaches the string through callbacks that share one MemoryFile, whose offset
 * stands for the file position. The tags go in before the first tile, then bands of 256 rows are
 * fetched from the grid, turned north to south and cut into tiles. The bytes are complete only
 * after the handle is closed, and a failure noticed on the way throws before the sink gets
 * anything.
 */
#include "grid_formats/geotiff_writer.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "grid_formats/geotiff_reader.h"
#include "grid_formats/tiff_messages.h"

namespace quorvel {

namespace {

// TIFF wants tile sides that are multiples of 16.
constexpr std::uint32_t TileSide = 256;

// ---- libtiff over a file in memory -------------------------------------------

struct MemoryFile {
  std::string bytes;
  toff_t offset = 0;
};

// The test against the end comes first because the unsigned subtraction below would wrap for an
// offset past it. A read across the end is cut short: 10 bytes asked at offset 95 of 100 give 5.
tsize_t ReadProc(thandle_t handle, tdata_t destination, tsize_t size) {
  auto& file = *static_cast<MemoryFile*>(handle);
  if (size <= 0 || file.offset >= file.bytes.size()) return 0;
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(size), file.bytes.size() - file.offset);
  std::memcpy(destination, file.bytes.data() + file.offset, n);
  file.offset += n;
  return static_cast<tsize_t>(n);
}
// libtiff goes back to fill in offsets it wrote earlier, so a write may fall inside the string and
// replace bytes; the string grows only when the write ends past it.
tsize_t WriteProc(thandle_t handle, tdata_t source, tsize_t size) {
  auto& file = *static_cast<MemoryFile*>(handle);
  if (size <= 0) return 0;
  const auto n = static_cast<std::size_t>(size);
  if (file.bytes.size() < file.offset + n) file.bytes.resize(file.offset + n);
  std::memcpy(file.bytes.data() + file.offset, source, n);
  file.offset += n;
  return size;
}
// Moves the offset without resizing, so a seek past the end is allowed and the next write fills
// the gap with zeros.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto& file = *static_cast<MemoryFile*>(handle);
  const toff_t base = whence == SEEK_CUR   ? file.offset
                      : whence == SEEK_END ? static_cast<toff_t>(file.bytes.size())
                                           : 0;
  file.offset = base + offset;
  return file.offset;
}
// The MemoryFile belongs to WriteGeoTiff, which still needs its bytes after the close.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
// Zero tells libtiff that there is no mapping, so it reads through ReadProc.
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

[[noreturn]] void Fail(const std::string& what) {
  std::string message = "libtiff could not write the GeoTIFF: " + what;
  if (!TiffError().empty()) message += " (" + TiffError() + ")";
  throw GridWriteError(message);
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The geokeys: a geographic model, nodes at the pixels' points, WGS 84.
constexpr std::uint16_t GeographicTypeGeoKey = 2048;
constexpr std::uint16_t Wgs84 = 4326;
// After the four-number header each key takes four numbers: its id, 0 for a value held in the
// entry itself, a count of 1, and the value.
const std::uint16_t GeoKeyDirectory[] = {
    1,
    1,
    0,
    3,  // version 1.1.0, three keys
    geokey::ModelType,
    0,
    1,
    geokey::ModelTypeGeographic,
    geokey::RasterType,
    0,
    1,
    geokey::RasterPixelIsPoint,
    GeographicTypeGeoKey,
    0,
    1,
    Wgs84,
};

void SetTags(TIFF* tiff, const GridToWrite& grid) {
  const double scale[] = {grid.lonStep, grid.latStep, 0};
  // The north-western node, at the centre of the first pixel.
  const double tie[] = {0, 0, 0, grid.west, grid.North(), 0};
  // The chain stops at the first refused tag. Compression has to precede the predictor, a tag
  // libtiff knows only once the DEFLATE codec is set.
  const bool set =
      TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(grid.columns)) &&
      TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(grid.rows)) &&
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) &&
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32) &&
      TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP) &&
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
      TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, TileSide) &&
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, TileSide) &&
      TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) &&
      TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_FLOATINGPOINT) &&
      TIFFSetField(tiff, geotiff_tag::PixelScale, 3, scale) &&
      TIFFSetField(tiff, geotiff_tag::TiePoint, 6, tie) &&
      TIFFSetField(tiff, geotiff_tag::GeoKeyDirectory,
                   static_cast<int>(sizeof GeoKeyDirectory / sizeof GeoKeyDirectory[0]),
                   GeoKeyDirectory) &&
      TIFFSetField(tiff, geotiff_tag::GdalNoData, "nan");
  if (!set) Fail("a tag was refused");
}

// The tiles of one band of tiles (TileSide rows from the north), from the
// rows of the grid; pixels beyond the grid's edges are no data.
void WriteTileRow(TIFF* tiff, const GridToWrite& grid, std::uint32_t firstRow,
                  std::vector<float>& rows, std::vector<float>& tile) {
  const auto columns = static_cast<std::size_t>(grid.columns);
  // With 300 rows the band at firstRow 256 has 44 rows, and its image rows 256 to 299 are grid
  // rows 43 down to 0.
  const std::uint32_t height =
      std::min<std::uint32_t>(TileSide, static_cast<std::uint32_t>(grid.rows) - firstRow);
  for (std::uint32_t k = 0; k < height; ++k) {
    // Image row firstRow + k from the north is grid row rows - 1 - that.
    grid.row(grid.rows - 1 - static_cast<std::int32_t>(firstRow + k), rows.data() + k * columns);
  }
  for (std::size_t x0 = 0; x0 < columns; x0 += TileSide) {
    // The buffer is reused, so this also clears the previous tile's values.
    std::fill(tile.begin(), tile.end(), std::numeric_limits<float>::quiet_NaN());
    const std::size_t width = std::min<std::size_t>(TileSide, columns - x0);
    for (std::uint32_t k = 0; k < height; ++k) {
      std::copy_n(rows.data() + k * columns + x0, width, tile.data() + k * TileSide);
    }
    // Takes pixel coordinates, not tile counts: in a grid 300 columns wide, x0 256 and firstRow
    // 256 give tile 3.
    const ttile_t index = TIFFComputeTile(tiff, static_cast<std::uint32_t>(x0), firstRow, 0, 0);
    if (TIFFWriteEncodedTile(tiff, index, tile.data(),
                             static_cast<tmsize_t>(tile.size() * sizeof(float))) < 0) {
      Fail("a tile was not written");
    }
  }
}

}  // namespace

// The tags must be registered before the file is opened, or libtiff would refuse them in SetTags.
void WriteGeoTiff(const GridToWrite& grid, GridByteSink& sink) {
  RegisterGeoTiffTags();
  CatchTiffMessages();
  MemoryFile file;
  // A file over 4 GB needs BigTIFF ("w8"); values of 4 bytes a node tell
  // whether it could come near that before compression.
  const double rawBytes = 4.0 * grid.rows * grid.columns;
  // 30000 x 30000 nodes make 3.6e9 bytes and choose BigTIFF.
  const char* mode = rawBytes > 3.5e9 ? "w8" : "w";
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen(
      "grid", mode, &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc, UnmapProc));
  if (!tiff) Fail("it could not be started");
  SetTags(tiff.get(), grid);

  // Holds one band at a time, so the buffer's size depends on the columns and not on the rows.
  std::vector<float> rows(static_cast<std::size_t>(TileSide) *
                          static_cast<std::size_t>(grid.columns));
  std::vector<float> tile(static_cast<std::size_t>(TileSide) * TileSide);
  for (std::uint32_t first = 0; first < static_cast<std::uint32_t>(grid.rows); first += TileSide) {
    WriteTileRow(tiff.get(), grid, first, rows, tile);
  }
  // Flushed apart from the close, because TIFFClose returns no result.
  if (TIFFFlush(tiff.get()) != 1) Fail("its directory was not written");
  tiff.reset();
  if (!TiffError().empty()) Fail("it was not finished");
  sink.Write(file.bytes);
}

}  // namespace quorvel
