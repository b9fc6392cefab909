/*
 * Compares device and inode numbers, which stat reads after following links; a name that is empty
 * or cannot be looked up matches nothing.
 */
#include <sys/stat.h>

#include "os/same_file.h"

namespace quorvel {

bool NameTheSameFile(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return false;
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool NamesTheStandardInput(const std::string& name) {
  if (name.empty()) return false;
  struct stat file {};
  struct stat input {};
  // Descriptor 0 is the standard input, whatever it was redirected from.
  if (::stat(name.c_str(), &file) != 0 || ::fstat(0, &input) != 0) return false;
  return file.st_dev == input.st_dev && file.st_ino == input.st_ino;
}

}  // namespace quorvel
