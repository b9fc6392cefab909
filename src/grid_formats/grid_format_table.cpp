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
#include "grid_formats/gtx_reader.h"
#include "grid_formats/isg_reader.h"
#include "grid_formats/text_grid_reader.h"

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
                                LargestPipedRasterBytes, false};
#else
constexpr GridFormatRow GdalRow{GridFormat::Gdal,
                                "GDAL",
                                nullptr,
                                nullptr,
                                LooksLikeGdalOnlyRaster,
                                RefuseGdalOnlyRaster,
                                LargestPipedRasterBytes,
                                false};
#endif

// In the order the formats are asked: a TIFF's and an ISG file's marks first
// (an ISG file's free text may start with a number), the GTX format, which
// has no mark, after them, and GDAL, which needs no mark, last.
constexpr std::array<GridFormatRow, 5> Table{{
    {GridFormat::GeoTiff, "GeoTIFF", "GeoTIFF", nullptr, LooksLikeGeoTiff, ReadGeoTiffFile,
     LargestGridFileBytes, false},
    {GridFormat::Isg, "ISG 2.0", "ISG", nullptr, LooksLikeIsg, ReadIsgFile, LargestGridFileBytes,
     true},
    {GridFormat::Text, "text", nullptr, "a text grid (six numbers first)", LooksLikeTextGrid,
     ReadTextGrid, LargestTextGridBytes, false},
    {GridFormat::Gtx, "GTX", "GTX", nullptr, LooksLikeGtx, ReadGtxFile, LargestGridFileBytes, true},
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
