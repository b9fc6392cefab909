#pragma once

#include <functional>
#include <string>

#include "number_text/failure.h"
#include "program/form_view.h"
#include "program/program_state.h"

namespace quorvel {

using Handler = void (*)(ProgramState& state, FormView& form);

// A command that refuses to do what was asked, for a reason of its own (a
// result file that is an input, a grid file its format's reader cannot
// read); its message says why, and the error box shows it.
class CommandRefused : public Failure {
 public:
  explicit CommandRefused(const std::string& why) : Failure(FailureType::Refused, why) {}
};

// Runs one handler to its end. A Failure of any kind ends it at the failing step, with nothing
// rolled back, and is shown in the error box (and kept in state.LastFailure); the pending
// input/output code is then cleared, so that the next command reports only its own failures.
// Returns false when an error was shown.
bool Dispatch(Handler handler, ProgramState& state, FormView& form);

// The same for a command of the window's buttons, whose error box names
// the file the command was at, on a line below the message: the file
// concerning gives once the handler has ended (empty for none).
bool Dispatch(Handler handler, ProgramState& state, FormView& form,
              const std::function<std::string(const ProgramState&)>& concerning);

// The title of the error box for this process's executable.
const std::string& ApplicationTitle();

}  // namespace quorvel
