#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "map/geo_lines.h"
#include "map/map_scene.h"
#include "program/program_state.h"

namespace quorvel {

// Draws the map of the loaded grid and points into a picture of width x
// height pixels, as the map window shows it, with the lines given (none
// when null), and gives its PNG bytes.
// Raises CommandRefused when the picture cannot be encoded.
using MapPainter =
    std::function<std::string(const ProgramState& state, int width, int height, ColourSpan colours,
                              bool names, std::shared_ptr<const GeoLines> lines)>;

// quorvel-map GRID_FILE [POINT_FILE] OUT.png [--size WxH] [--colours
// whole|view] [--names] [--coast|--no-coast] [--overlay FILE]...: the grid and point files read as
// the window reads them, the picture drawn by paint once startDrawing has made the toolkit ready,
// written as a result file is. Errors on err in one line each. Returns the exit status, as the
// batch command's.
int RunMapPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const std::function<void()>& startDrawing, const MapPainter& paint);

const std::string& MapPictureUsage();

}  // namespace quorvel
