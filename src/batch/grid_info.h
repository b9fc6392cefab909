#pragma once

#include <ostream>

#include "batch/batch_form.h"

namespace quorvel {

// quorvel-batch --info: opens the grid as "Select grid" does and prints its
// format, bounds, steps, rows, columns, no-data count, minimum and maximum as
// a short table on out. Returns the exit status, as RunBatch. program: the
// command's name, as a grid file held by another run names it.
int RunInfo(const FileArgument& grid, std::ostream& out, std::ostream& err,
            const char* program = "quorvel-batch");

}  // namespace quorvel
