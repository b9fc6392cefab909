#include "grid_formats/grid_format_table.h"

#include <algorithm>
#include <array>
#include <vector>

#ifdef QUORVEL_GDAL
#include "grid_formats/gdal_reader.h"
#else
#include "grid_formats/gdal_only_formats.h"
#endif
#include "grid_formats/geotiff_reader.h"
#include "grid_formats/geotiff_writer.h"
#include "grid_formats/gtx_reader.h"
#include "grid_formats/gtx_writer.h"
#include "grid_formats/isg_reader.h"
#include "grid_formats/isg_writer.h"
#include "grid_formats/ngs_bin_reader.h"
#include "grid_formats/pgm_reader.h"
#include "grid_formats/pgm_writer.h"
#include "grid_formats/text_grid_reader.h"
#include "grid_formats/text_grid_writer.h"

namespace quorvel {

namespace {

// A text grid of 3000 x 3000 values is some 100 MB; a grid of any other
// format is held in memory whole.
constexpr std::uint64_t LargestTextGridBytes = std::uint64_t{2} << 30;
constexpr std::uint64_t LargestGridFileBytes = std::uint64_t{16} << 30;

// A GTX file is looked up where it lies when the caller allows it, or read
// as it goes, straight into the values.
GridImage ReadGtxFile(GridFileReading& file) {
  if (MappedFile mapped = file.MapInPlace()) return MapGtx(std::move(mapped));
  return ReadGtx(file.Stream());
}

// An ISG file is read as it goes where its size is known, so that a short
// one is told so first; a pipe is read whole.
GridImage ReadIsgFile(GridFileReading& file) {
  if (file.Size() >= 0) return ReadIsg(file.Stream());
  return ReadIsg(file.Whole());
}

// A GeoTIFF file is read where it lies, its tiles as they are decoded; a
// pipe is read whole first.
GridImage ReadGeoTiffFile(GridFileReading& file) {
  if (file.Size() >= 0) return ReadGeoTiff(file.Offsets());
  return ReadGeoTiff(file.Whole());
}

// GDAL opens a regular file by its path itself; what it is given from a pipe
// is read into memory first, up to this.
constexpr std::uint64_t LargestPipedRasterBytes = std::uint64_t{2} << 30;

// Every raster GDAL opens, tried on a file no other row claims; or, in a
// build without GDAL, the common formats only GDAL reads, told by their
// first bytes and refused by name.
#ifdef QUORVEL_GDAL
constexpr GridFormatRow GdalRow{GridFormat::Gdal,        "GDAL",        "GDAL",
                                "a raster GDAL opens",   ClaimsAnyFile, ReadGdalRaster,
                                LargestPipedRasterBytes, false,         {}};
#else
constexpr GridFormatRow GdalRow{GridFormat::Gdal,
                                "GDAL",
                                nullptr,
                                nullptr,
                                LooksLikeGdalOnlyRaster,
                                RefuseGdalOnlyRaster,
                                LargestPipedRasterBytes,
                                false,
                                {}};
#endif

// A PGM file is looked up where it lies when the caller allows it, or its
// samples are read as they are: two bytes a node, either way.
GridImage ReadPgmFile(GridFileReading& file) {
  if (MappedFile mapped = file.MapInPlace()) return MapPgm(std::move(mapped));
  return ReadPgm(file.Stream());
}

// An NGS .bin file is read as it goes, straight into the values.
GridImage ReadNgsBinFile(GridFileReading& file) { return ReadNgsBin(file.Stream()); }

// What each writer writes, as the usage tells it.
constexpr const char* GeoTiffWritten =
    "tiled 32-bit floats, DEFLATE with the floating-point predictor,\n"
    "pixel-is-point on EPSG:4326, no data NaN (GDAL's no-data tag), as\n"
    "PROJ, GDAL and QGIS read it";
constexpr const char* IsgWritten =
    "ISG 2.0, bounds at the cells' edges (the nodes at their centres,\n"
    "as GDAL's ISG driver reads them), -9999.0000 for no data";
constexpr const char* TextGridWritten =
    "this program's text format: at most 3000 rows and columns, no\n"
    "nodes without data, bounds within -90 to 90 and -180 to 360";
constexpr const char* PgmWritten =
    "16-bit samples with the offset and scale chosen for the values\n"
    "(each within half a scale step), as geoid models are kept; only\n"
    "a grid from pole to pole and all round the globe, no nodes\n"
    "without data";
constexpr const char* GtxWritten = "GTX, big-endian floats from the south, -88.8888 for no data";

// In the order the formats are asked: a TIFF's, an ISG file's and a PGM
// file's marks first (an ISG file's free text may start with a number), the
// GTX format, which has no mark, after them, and GDAL, which needs no mark,
// last.
constexpr std::array<GridFormatRow, 7> Table{{
    {GridFormat::GeoTiff,
     "GeoTIFF",
     "GeoTIFF",
     nullptr,
     LooksLikeGeoTiff,
     ReadGeoTiffFile,
     LargestGridFileBytes,
     false,
     {"geotiff", ".tif .tiff", GeoTiffWritten, WriteGeoTiff}},
    {GridFormat::Isg,
     "ISG 2.0",
     "ISG",
     nullptr,
     LooksLikeIsg,
     ReadIsgFile,
     LargestGridFileBytes,
     true,
     {"isg", ".isg", IsgWritten, WriteIsg}},
    {GridFormat::Pgm,
     "PGM",
     "PGM",
     nullptr,
     LooksLikePgm,
     ReadPgmFile,
     LargestGridFileBytes,
     true,
     {"pgm", ".pgm", PgmWritten, WritePgm}},
    // Before the text format (a little-endian double's bytes may read as
    // blanks, then a digit) and GTX (a big-endian file's first 40 bytes are a
    // GTX header): its header's ikind 1 is the closest it has to a mark.
    {GridFormat::NgsBin,
     "NGS .bin",
     "NGS .bin",
     nullptr,
     LooksLikeNgsBin,
     ReadNgsBinFile,
     LargestGridFileBytes,
     true,
     {}},
    {GridFormat::Text,
     "text",
     nullptr,
     "a text grid (six numbers first)",
     LooksLikeTextGrid,
     ReadTextGrid,
     LargestTextGridBytes,
     false,
     {"text", ".txt", TextGridWritten, WriteTextGrid}},
    {GridFormat::Gtx,
     "GTX",
     "GTX",
     nullptr,
     LooksLikeGtx,
     ReadGtxFile,
     LargestGridFileBytes,
     true,
     {"gtx", ".gtx", GtxWritten, WriteGtx}},
    GdalRow,
}};

}  // namespace

std::span<const GridFormatRow> GridFormatTable() { return Table; }

const GridFormatRow* FormatClaiming(std::string_view start) {
  for (const GridFormatRow& row : Table) {
    if (row.claims(start)) return &row;
  }
  return nullptr;
}

GridFormat DetectGridFormat(std::string_view start) {
  const GridFormatRow* row = FormatClaiming(start);
  return row != nullptr ? row->format : GridFormat::Unknown;
}

const GridFormatRow& GridFormatRowOf(GridFormat format) {
  return *std::find_if(Table.begin(), Table.end(),
                       [format](const GridFormatRow& row) { return row.format == format; });
}

const char* GridFormatName(GridFormat format) {
  return format == GridFormat::Unknown ? "unknown" : GridFormatRowOf(format).name;
}

bool ReadsThroughGdal() {
#ifdef QUORVEL_GDAL
  return true;
#else
  return false;
#endif
}

std::vector<const GridFormatRow*> GridFormatsListed() {
  std::vector<const GridFormatRow*> rows;
  for (const GridFormatRow& row : Table) {
    if (row.format != GridFormat::Gdal || ReadsThroughGdal()) rows.push_back(&row);
  }
  std::sort(rows.begin(), rows.end(),
            [](const GridFormatRow* a, const GridFormatRow* b) { return a->format < b->format; });
  return rows;
}

namespace {

// "a, b, c or d".
std::string Listed(const std::vector<std::string>& names, const char* last = " or ") {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string GridFormatNames() {
  std::vector<std::string> names;
  for (const GridFormatRow* row : GridFormatsListed()) {
    // GDAL reads no format of its own: "... or a raster GDAL opens".
    names.push_back(row->format == GridFormat::Gdal ? row->knownAs : row->name);
  }
  return Listed(names);
}

const GridFormatRow* FormatWrittenAs(std::string_view key) {
  for (const GridFormatRow& row : Table) {
    if (row.writer.write != nullptr && key == row.writer.key) return &row;
  }
  return nullptr;
}

const GridFormatRow* FormatWrittenByExtension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  const std::size_t folder = fileName.find_last_of("/\\");
  if (dot == std::string_view::npos || (folder != std::string_view::npos && dot < folder)) {
    return nullptr;
  }
  std::string extension(fileName.substr(dot));
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const GridFormatRow& row : Table) {
    if (row.writer.write == nullptr) continue;
    const std::string_view listed = row.writer.extensions;
    for (std::size_t at = 0; at < listed.size();) {
      const std::size_t end = std::min(listed.find(' ', at), listed.size());
      if (listed.substr(at, end - at) == extension) return &row;
      at = end + 1;
    }
  }
  return nullptr;
}

std::string WrittenFormatKeys() {
  std::vector<std::string> keys;
  for (const GridFormatRow* row : GridFormatsListed()) {
    if (row->writer.write != nullptr) keys.push_back(row->writer.key);
  }
  return Listed(keys);
}

std::string WrittenFormatExtensions() {
  std::string text;
  for (const GridFormatRow* row : GridFormatsListed()) {
    if (row->writer.write == nullptr) continue;
    if (!text.empty()) text += ", ";
    text += std::string(row->writer.key) + " " + row->writer.extensions;
  }
  return text;
}

std::string OwnGridFormatNames() {
  std::vector<std::string> names;
  for (const GridFormatRow* row : GridFormatsListed()) {
    if (row->format != GridFormat::Gdal) names.push_back(row->name);
  }
  return Listed(names, " and ");
}

std::string NoFormatClaims() {
  std::vector<std::string> told, named;
  std::string tried;
  for (const GridFormatRow* row : GridFormatsListed()) {
    if (row->format == GridFormat::Gdal) {
      tried = std::string(", nor ") + row->knownAs;
    } else if (row->knownAs != nullptr) {
      told.push_back(row->knownAs);
    } else {
      named.push_back(row->name);
    }
  }
  return "it is neither " + Listed(told) + " nor a " + Listed(named) + " file" + tried;
}

}  // namespace quorvel
