#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "map/geo_lines.h"
#include "map/map_report.h"
#include "map/map_scene.h"
#include "program/program_state.h"

namespace quorvel {

// Draws the map of the loaded grid and points into a picture as the report
// asks (its size, format and what it adds to the window's map), and gives
// the picture file's bytes. Raises CommandRefused when the picture cannot be
// drawn or encoded.
using MapPainter = std::function<std::string(const ProgramState& state, const MapReport& report)>;

// quorvel-map GRID_FILE [POINT_FILE] OUT.png [--size WxH] [--colours
// whole|view] [--names] [the report options]: the grid and point files read
// as the window reads them, the picture drawn by paint once startDrawing has
// made the toolkit ready, written as a result file is. Without
// vectorPictures an .svg or .pdf picture is a wrong call. Errors on err in
// one line each. Returns the exit status, as the batch command's.
int RunMapPicture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const std::function<void()>& startDrawing, const MapPainter& paint,
                  bool vectorPictures = true);

const std::string& MapPictureUsage();

}  // namespace quorvel
