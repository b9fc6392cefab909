#include "grid_formats/gdal_only_formats.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "grid_formats/grid_format_table.h"

namespace quorvel {

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// A text's first word, after any blanks, compared without regard to case:
// an ESRI ASCII grid's keys are written in either.
bool FirstWordIs(std::string_view text, std::string_view word) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos || text.size() - begin <= word.size()) return false;
  const std::string_view found = text.substr(begin, word.size());
  const char after = text[begin + word.size()];
  return std::equal(found.begin(), found.end(), word.begin(),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    }) &&
         (after == ' ' || after == '\t');
}

}  // namespace

const char* GdalOnlyFormatOf(std::string_view start) {
  // netCDF classic, with 64-bit offsets, and with 64-bit data.
  if (StartsWith(start, "CDF\x01") || StartsWith(start, "CDF\x02") ||
      StartsWith(start, "CDF\x05")) {
    return "netCDF";
  }
  if (StartsWith(start, "\x89HDF\r\n\x1a\n")) return "HDF5 or netCDF-4";
  // Surfer 6 text, Surfer 6 binary, Surfer 7.
  if (StartsWith(start, "DSAA") || StartsWith(start, "DSBB") || StartsWith(start, "DSRB")) {
    return "Surfer";
  }
  for (const char* key : {"ncols", "nrows", "xllcorner", "xllcenter", "yllcorner", "yllcenter"}) {
    if (FirstWordIs(start, key)) return "ESRI ASCII";
  }
  if (FirstWordIs(start, "<VRTDataset") || StartsWith(start, "<VRTDataset>")) return "VRT";
  if (StartsWith(start, "GRIB")) return "GRIB";
  if (StartsWith(start, "EHFA_HEADER_TAG")) return "ERDAS Imagine";
  return nullptr;
}

bool LooksLikeGdalOnlyRaster(std::string_view start) { return GdalOnlyFormatOf(start) != nullptr; }

GridImage RefuseGdalOnlyRaster(GridFileReading& file) {
  std::string start(FormatDetectionBytes, '\0');
  start.resize(file.Stream().ReadFully(start.data(), start.size()));
  const std::string format = GdalOnlyFormatOf(start) != nullptr ? GdalOnlyFormatOf(start) : "GDAL";
  // As the names are spoken: an ESRI, an HDF5, an ERDAS grid.
  const char* article = format[0] == 'E' || format[0] == 'H' ? "an " : "a ";
  throw GridFileUnclaimed(article + format + " grid: this build reads only " +
                          OwnGridFormatNames() + " grids; the Linux build reads it through GDAL");
}

}  // namespace quorvel
