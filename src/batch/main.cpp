// quorvel-batch: the batch road of the window without a window.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/process_setup.h"

namespace {

// The program's one record, as in the window: static storage for the life of
// the process.
quorvel::ProgramState state;

}  // namespace

int main(int argc, char** argv) {
  quorvel::PrepareBatchProcess();
  const std::vector<std::string> args = quorvel::CommandArguments(argc, argv);
  int status = quorvel::BatchFailed;
  try {
    status = quorvel::RunBatch(state, args, std::cout, std::cerr);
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
