#pragma once

#include <cstdint>
#include <string>

#include "number_text/failure.h"
#include "program/command_report.h"
#include "program/grid_session.h"
#include "program/keyboard_values.h"
#include "program/point_set.h"
#include "program/result_run.h"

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
  // The input/output code of a failed file operation, 0 for other failures.
  std::int32_t ioCode = 0;
};

// What the handlers share from start-up to the end: the grid, the points,
// the keyboard's point and the result file, each as its command leaves it.
// All zeros and empty texts at first, no grid loaded.
struct ProgramState {
  GridSession Grid;
  PointSet Points;
  KeyboardValues Keyboard;
  ResultRun Result;

  // What the running command told by its statuses.
  CommandReport Report;
  // Details the window does not show and the batch command prints.
  HandlerFailure LastFailure;
};

// The start-up values, set once after the window's controls exist.
void ResetAtStartUp(ProgramState& state);

}  // namespace quorvel
