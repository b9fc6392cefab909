#include "program/program_state.h"

namespace quorvel {

void ResetAtStartUp(ProgramState& state) {
  state.LatDeg = state.LatMin = state.LatSec = 0.0;
  state.LonDeg = state.LonMin = state.LonSec = 0.0;
  state.GridValid = false;
  state.LatValid = false;
  state.LonValid = false;
  state.PointsOk = true;
  state.PointFileOpen = false;
  state.OutputFileOpen = false;
}

}  // namespace quorvel
