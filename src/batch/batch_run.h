#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "program/program_state.h"

namespace quorvel {

// Exit statuses of the batch command.
inline constexpr int BatchWritten = 0;
inline constexpr int BatchFailed = 1;
inline constexpr int BatchWrongCall = 2;

// The batch road without a window: start-up, then "Select grid", "Select
// point file" and "Output to file" through the window's own handlers, each
// dialog answered by its argument ("-" names the standard input or output; an
// empty argument is a wrong call). After each command the status texts it set
// are printed (grid:, points:, run:); every failure is printed on err as
// "error: " with the file it concerns, the system's own words where the system
// failed, and the line of a point file. The run stops at the first command
// that fails. args are the arguments after the program name.
int RunBatch(ProgramState& state, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err);

}  // namespace quorvel
