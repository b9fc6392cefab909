#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "map/geo_lines.h"

namespace quorvel {

// The coastline file the build writes (scripts/coastline_file.py) from
// Natural Earth's outlines, installed with the programs.
inline constexpr const char* CoastlineFileName = "coastlines.bin";

// The lines of a coastline file's bytes: the magic "QVLN", version 1, the
// number of lines, then each line's kind (0 a coast, 1 a border), its
// number of points and its points as int32 longitude and latitude in
// micro-degrees, all little-endian. Raises LineFileError, naming the file
// as name, for bytes that are not such a file whole.
GeoLines DecodeCoastlines(std::string_view bytes, const std::string& name);

// Where the programs find the coastline file: beside the executable (the
// build folder, the Windows folder), else in the installed share folder
// beside its bin folder (share/quorvel). Empty when it is in neither.
std::string CoastlineFilePath();

// The coastline file's lines, read once a process; null when there is no
// coastline file. Raises LineFileError for a file that cannot be read.
std::shared_ptr<const GeoLines> InstalledCoastlines();

}  // namespace quorvel
