#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid_formats/grid_file_reading.h"
#include "grid_formats/grid_format.h"
#include "grid_formats/grid_image.h"
#include "grid_formats/grid_writing.h"

namespace quorvel {

// How a format is written, for the formats that are: the name --format
// gives it, the extensions an output file's name tells it by, and its
// writer.
struct GridFormatWriter {
  const char* key = nullptr;  // "geotiff"
  // Lower case, each with its dot, separated by blanks: ".tif .tiff".
  const char* extensions = nullptr;
  // What is written, for the usage: lines of at most 64 characters.
  const char* summary = nullptr;
  void (*write)(const GridToWrite& grid, GridByteSink& sink) = nullptr;
};

// One grid format: how it is told from a file's first bytes and read, and
// what its values are. A new format is a reader and one row of the table.
struct GridFormatRow {
  GridFormat format;
  // As the user reads it: "text", "GTX", "ISG 2.0", "GeoTIFF".
  const char* name;
  // In a refusal, "not a valid ISG grid: ..."; nullptr where the reader's
  // own refusals say all (the text format's).
  const char* refusalName;
  // How the refusal of a file no format claims tells this one apart, where
  // its name is not enough: "a text grid (six numbers first)"; or nullptr.
  const char* knownAs;
  // Whether a file's first bytes (all of them, for a shorter file) are this
  // format's.
  bool (*claims)(std::string_view start);
  // Reads the grid from the open file, in whatever way suits the format and
  // the file (a stream, offsets, bytes mapped where they lie).
  GridImage (*read)(GridFileReading& file);
  // No file of the format goes on beyond this many bytes: a source that does
  // (a device, a stream that never ends) is refused there.
  std::uint64_t largestFile;
  // Its values are geoid heights in metres (the map's colour bar says so).
  bool geoidHeights;
  // How it is written; no writer for a format only read.
  GridFormatWriter writer;
};

// Every format, in the order they are asked to claim a file: the first that
// claims it reads it.
std::span<const GridFormatRow> GridFormatTable();

// How many of a file's first bytes DetectGridFormat needs, at most.
inline constexpr std::size_t FormatDetectionBytes = 4096;

// The row of the format that claims a file by its first bytes (fewer only
// when the file is shorter), or nullptr when none does.
const GridFormatRow* FormatClaiming(std::string_view start);
GridFormat DetectGridFormat(std::string_view start);

// The row of a format (not Unknown).
const GridFormatRow& GridFormatRowOf(GridFormat format);
// The format's name as the user reads it; "unknown" for Unknown.
const char* GridFormatName(GridFormat format);

// Whether this build reads rasters through GDAL (Linux); without it (Windows)
// the GDAL row only tells the common formats GDAL reads by their first bytes
// and refuses them by name, and is not listed.
bool ReadsThroughGdal();

// Every format this build reads in the order of their list (the order of
// GridFormat), as the user is told of them.
std::vector<const GridFormatRow*> GridFormatsListed();

// The formats' names in the order of their list: "text, GTX, ISG 2.0,
// GeoTIFF or a raster GDAL opens".
std::string GridFormatNames();

// The row of the format written under a --format name, or whose extensions
// include the name's (any case); nullptr when none is.
const GridFormatRow* FormatWrittenAs(std::string_view key);
const GridFormatRow* FormatWrittenByExtension(std::string_view fileName);

// The --format names of the formats written, in the order of their list:
// "text, gtx, isg or geotiff"; and their extensions with the name of each:
// "text .txt, gtx .gtx, isg .isg, geotiff .tif .tiff".
std::string WrittenFormatKeys();
std::string WrittenFormatExtensions();

// The tool's own formats, GDAL's left out: "text, GTX, ISG 2.0 and GeoTIFF".
std::string OwnGridFormatNames();

// Why a file no format claims is refused: "it is neither a text grid (six
// numbers first) nor a GTX, ISG 2.0 or GeoTIFF file, nor a raster GDAL
// opens" (the last only where GDAL is tried).
std::string NoFormatClaims();

}  // namespace quorvel
