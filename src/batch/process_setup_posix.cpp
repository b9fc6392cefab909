#include <malloc.h>
#include <unistd.h>

#include <csignal>

#include "batch/process_setup.h"
#include "os/file_replacement.h"

namespace quorvel {

std::vector<std::string> CommandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareBatchProcess() {
  // The stream road allocates and frees blocks of a megabyte or two all the
  // time: keeping them in the heap, instead of mapping and unmapping them,
  // spares the system zeroing fresh pages for each.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // A reader of standard output that goes away shows as a write error.
  std::signal(SIGPIPE, SIG_IGN);
  PrepareSignalsForFileWriting();
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace quorvel
