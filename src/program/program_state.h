#pragma once

#include <cstdint>
#include <string>

#include "number_text/text_channel.h"
#include "program/grid_store.h"
#include "program/point_table.h"

namespace quorvel {

// The one record that every handler reads and writes. The program keeps one
// in static storage; a record made with new ProgramState() starts, like that
// one, as all zeros and empty texts.
struct ProgramState {
  // The grid (the "Select grid" command).
  GridHeader Header;
  std::int32_t NRows = 0;
  std::int32_t NCols = 0;
  GridStore Store;
  bool GridValid = false;
  std::string GridFileName;

  // The point table (the "Select point file" command).
  PointTable Points;
  std::int32_t PointCount = 0;
  bool PointsOk = false;
  bool PointFileOpen = false;
  std::string PointFileName;

  // The result file (the "Output to file" command).
  std::string OutputFileName;
  bool OutputFileOpen = false;
  bool SomeOutside = false;
  bool NoneInside = false;

  // The keyboard entry.
  double LatDeg = 0, LatMin = 0, LatSec = 0;
  double LonDeg = 0, LonMin = 0, LonSec = 0;
  double KeyLat = 0, KeyLon = 0;
  std::string LatText, LonText;
  bool LatValid = false;
  bool LonValid = false;

  TextChannel GridFile;
  TextChannel PointFile;
  TextChannel OutputFile;
};

// The start-up values, set once after the window's controls exist.
void initbool(ProgramState& state);

}  // namespace quorvel
