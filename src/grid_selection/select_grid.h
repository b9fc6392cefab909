#pragma once

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// "Select grid": closes a point or result file that an error left open, lets
// the user choose a grid file, tests and shows its header, and loads it.
void Button1Click(ProgramState& state, FormView& form);

// The grid file's values, read on from just after its header, which the
// first pass read and found valid: the grid's size from that header, then
// every value into a new grid. Gives how many values the file lacks; a grid
// that lacks any is not valid.
std::int64_t LoadGridBody(ProgramState& state);

}  // namespace quorvel
