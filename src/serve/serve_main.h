#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

// quorvel-serve: its arguments read, the grids opened, the service started
// and run until SIGTERM or SIGINT. Returns the exit status.
int RunServe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorvel
