#pragma once

#include <cstdint>
#include <string>

#include "grid/loaded_grid.h"
#include "number_text/failure.h"
#include "number_text/text_channel.h"
#include "program/point_table.h"

namespace quorvel {

// How the latest handler that failed ended, for a caller that tells more
// than the error box does (the batch command).
struct HandlerFailure {
  FailureType type = FailureType::InputOutput;
  std::string message;     // the error's own message, as the box shows it
  std::string systemText;  // the operating system's words, when it failed
  // The whole story in one line, where the failure tells it itself ("grid
  // file F: File not found (No such file or directory)"); or empty.
  std::string described;
};

// The one record that every handler reads and writes, from start-up to the
// end: all zeros and empty texts at first, no grid loaded.
struct ProgramState {
  // The grid (the "Select grid" command): the grid loaded, which lookups
  // use only while GridValid.
  LoadedGrid Grid;
  bool GridValid = false;
  std::string GridFileName;
  // What the latest grid choice is told by: its status ("not a valid grid
  // file", empty for a grid loaded or a file that could not be read) and,
  // for a header that broke its rules, why; for the batch command.
  std::string GridStatus;
  std::string GridFileProblem;
  // A GTX grid file is looked up where it lies, mapped into memory, instead
  // of being read: for commands that end with their run. A window keeps its
  // grid for as long as it is open, while the file may be rewritten under
  // it, so it reads the values into memory of its own.
  bool LookUpGridFilesInPlace = false;
  // How every lookup interpolates between the nodes: the window's "Method"
  // choice, the commands' --method. Bilinear from start-up on.
  InterpolationMethod Method = InterpolationMethod::Bilinear;
  // Counts the grid files chosen, and the point files: a view of them knows
  // when to look again.
  std::uint32_t GridLoads = 0;
  std::uint32_t PointLoads = 0;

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
  // A box has been changed since start-up: a later grid choice shows the
  // keyboard entry's value again for the grid then loaded.
  bool BoxChanged = false;
  bool LatValid = false;
  bool LonValid = false;

  TextChannel PointFile;
  TextChannel OutputFile;

  // Details the window does not show and the batch command prints.
  HandlerFailure LastFailure;
  // The point file's line being read, or the table entry being written.
  std::int32_t PointLine = 0;
  // Why the latest point file read is not valid, or empty.
  std::string PointFileProblem;
};

// The start-up values, set once after the window's controls exist.
void ResetAtStartUp(ProgramState& state);

}  // namespace quorvel
