// quorvel-batch: the batch road of the window without a window.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "number_text/file_replacement.h"

namespace {

// The program's one record, as in the window: static storage for the life of
// the process.
quorvel::ProgramState state;

}  // namespace

int main(int argc, char** argv) {
  // The stream road allocates and frees blocks of a megabyte or two all the
  // time: keeping them in the heap, instead of mapping and unmapping them,
  // spares the system zeroing fresh pages for each.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // A reader of standard output that goes away shows as a write error.
  std::signal(SIGPIPE, SIG_IGN);
  quorvel::PrepareSignalsForFileWriting();
  const std::vector<std::string> args(argv + 1, argv + argc);
  int status = quorvel::RunBatch(state, args, std::cout, std::cerr);
  // What went to standard output must have arrived there.
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "error: standard output: %s\n", std::strerror(errno));
    if (status == quorvel::BatchWritten) status = quorvel::BatchFailed;
  }
  return status;
}
