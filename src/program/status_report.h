#pragma once

#include <string>

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

// Shows a status text in its caption (the grid's, the point file's or the
// run's status) and reports it as the running command's.
void ShowStatus(ProgramState& state, FormView& form, CaptionRole status, const std::string& text);

}  // namespace quorvel
