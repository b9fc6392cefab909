#pragma once

#include <sys/types.h>

#include <string>

namespace quorvel::testing {

// A second running copy of the program that holds a file open for writing
// (a child process with its own channel) until the object goes.
class SecondCopy {
 public:
  explicit SecondCopy(const std::string& path);
  ~SecondCopy();
  SecondCopy(const SecondCopy&) = delete;
  SecondCopy& operator=(const SecondCopy&) = delete;

  // Whether the copy opened the file.
  bool Holds() const { return holds_; }

 private:
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holds_ = false;
};

}  // namespace quorvel::testing
