/*
 * Puts the flags and numbers the handlers share to their start-up values, leaving file names,
 * loaded values and reports alone.
 */
#include "program/program_state.h"

namespace quorvel {

void ResetAtStartUp(ProgramState& state) {
  state.Keyboard.LatDeg = state.Keyboard.LatMin = state.Keyboard.LatSec = 0.0;
  state.Keyboard.LonDeg = state.Keyboard.LonMin = state.Keyboard.LonSec = 0.0;
  state.Grid.Valid = false;
  state.Keyboard.LatValid = false;
  state.Keyboard.LonValid = false;
  state.Points.Ok = true;
  state.Points.FileOpen = false;
  state.Result.FileOpen = false;
}

}  // namespace quorvel
