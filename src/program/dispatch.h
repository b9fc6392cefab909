#pragma once

#include <string>

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

using Handler = void (*)(ProgramState& state, FormView& form);

// Runs one handler to its end. An input/output or floating-point error ends
// it at the failing step, with nothing rolled back, and is shown in the error
// box; the pending input/output code is then cleared, so that the next command
// reports only its own failures. Returns false when an error was shown.
bool Dispatch(Handler handler, ProgramState& state, FormView& form);

// The title of the error box for this process's executable.
const std::string& ApplicationTitle();

}  // namespace quorvel
