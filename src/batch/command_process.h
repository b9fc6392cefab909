#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

// A command run on its arguments, writing to out and err; gives the exit
// status.
using CommandRun =
    std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)>;

// A command's whole process: the process set up as the batch command's, the
// command run on the arguments, memory that runs out told in one line, and
// a standard output that did not take what was written to it a failure.
int RunCommandProcess(int argc, char** argv, const CommandRun& run);

}  // namespace quorvel
