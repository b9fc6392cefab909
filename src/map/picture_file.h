#pragma once

#include <string>
#include <string_view>

#include "map/map_report.h"
#include "program/program_state.h"

namespace quorvel {

// The name a picture is written under: ".png" added to a name without an
// extension. A name with another extension is refused (CommandRefused): it
// is most likely another file named by mistake, such as the point file.
std::string PictureFileName(const std::string& name);

// The name a report's picture (quorvel-map) is written under, and its
// format by the extension: .png, .svg or .pdf (in any case); ".png" added to
// a name without an extension. Another extension is refused
// (CommandRefused), as PictureFileName refuses it.
std::string ReportPictureFileName(const std::string& name, PictureFormat& format);

// Writes a picture's PNG bytes as a result file is written: to a temporary
// beside the file, which takes its name only once it is whole, so that a
// failure or an interruption leaves an existing file as it was. A name that
// is the grid file or the point file of the state is refused. Raises
// IoFailure or CommandRefused.
void WritePictureFile(const ProgramState& state, const std::string& name, std::string_view png);

}  // namespace quorvel
