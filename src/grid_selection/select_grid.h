#pragma once

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// "Select grid": closes a point or result file that an error left open, lets
// the user choose a grid file, and opens it: its bounds and steps shown,
// its values loaded.
void SelectGrid(ProgramState& state, FormView& form);

}  // namespace quorvel
