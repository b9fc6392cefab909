#pragma once

#include <ostream>

#include "grid_command/grid_command_arguments.h"

namespace quorvel {

// quorvel-grid convert: opens the grid as quorvel-batch does, cuts it to
// the region, and writes it in the chosen format through a temporary that
// takes the output's name only when the whole grid is written. Prints one
// line on out when done and every failure on err ("error: grid file F: ..."
// or "error: output file F: ..."). Returns the exit status.
int RunConvert(const GridCommandCall& call, std::ostream& out, std::ostream& err);

}  // namespace quorvel
