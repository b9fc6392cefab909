/*
 * Reads the path from the process's own link in procfs.
 */
#include <unistd.h>

#include <climits>

#include "os/executable_path.h"

namespace quorvel {

std::string ExecutablePath() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "quorvel";
  // readlink writes no terminating null, so the length must bound the text.
  return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace quorvel
