#pragma once

#include <stdexcept>
#include <string>

#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

using Handler = void (*)(ProgramState& state, FormView& form);

// A command that refuses to do what was asked, for a reason of its own (a
// result file that is an input, a grid file its format's reader cannot
// read); its message says why, and the error box shows it.
class CommandRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs one handler to its end. An input/output or floating-point error, or a
// refusal, ends it at the failing step, with nothing rolled back, and is shown
// in the error box (and kept in state.LastFailure); the pending input/output
// code is then cleared, so that the next command reports only its own
// failures. Returns false when an error was shown.
bool Dispatch(Handler handler, ProgramState& state, FormView& form);

// The title of the error box for this process's executable.
const std::string& ApplicationTitle();

}  // namespace quorvel
