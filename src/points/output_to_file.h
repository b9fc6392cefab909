#pragma once

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// "Output to file": lets the user name a result file and, while a grid is
// loaded and the point table is usable, writes one fixed-width line for every
// point inside the grid.
void Button3Click(ProgramState& state, FormView& form);

}  // namespace quorvel
