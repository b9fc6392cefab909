// quorvel-batch: the batch road of the window without a window.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"

namespace {

// The program's one record, as in the window: static storage for the life of
// the process.
quorvel::ProgramState state;

}  // namespace

int main(int argc, char** argv) {
  // A reader of standard output that goes away shows as a write error.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return quorvel::RunBatch(state, args, std::cout, std::cerr);
}
