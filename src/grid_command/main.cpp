// quorvel-grid: a grid file's summary, and the grid written in another
// format or cut to a region.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/process_setup.h"
#include "grid_command/grid_command_run.h"

int main(int argc, char** argv) {
  quorvel::PrepareBatchProcess();
  const std::vector<std::string> args = quorvel::CommandArguments(argc, argv);
  int status = quorvel::BatchFailed;
  try {
    status = quorvel::RunGridCommand(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
  }
  // What went to standard output must have arrived there.
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "error: standard output: %s\n", std::strerror(errno));
    if (status == quorvel::BatchWritten) status = quorvel::BatchFailed;
  }
  return status;
}
