/*
 * Runs a command on the standard streams and settles its exit status, which starts as failed so
 * that running out of memory ends as a failure.
 */
#include "batch/command_process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "batch/batch_run.h"
#include "batch/process_setup.h"

namespace quorvel {

int RunCommandProcess(int argc, char** argv, const CommandRun& run) {
  PrepareBatchProcess();
  const std::vector<std::string> args = CommandArguments(argc, argv);
  int status = BatchFailed;
  try {
    status = run(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
  }
  // What went to standard output must have arrived there.
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "error: standard output: %s\n", std::strerror(errno));
    // Only a success is lowered; a wrong call keeps its own status.
    if (status == BatchWritten) status = BatchFailed;
  }
  return status;
}

}  // namespace quorvel
