#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// The kinds of failure that end a running handler.
enum class FailureType {
  InputOutput,    // a file operation failed (IoFailure)
  FloatingPoint,  // an arithmetic step failed (FloatFailure)
  Refused,        // a command refused what was asked (CommandRefused)
  GridFormat,     // a grid file its format's reader cannot read (GridFormatError)
  Field,          // a field of a CSV or xyz point file its rules refuse (FieldError)
  OutOfMemory,    // the system gave no more memory (std::bad_alloc)
};

// Every failure that ends a running handler: its message is the one the
// error box shows.
class Failure : public std::runtime_error {
 public:
  FailureType Type() const { return type_; }
  // The operating system's own words for the failure ("No space left on
  // device"), or an empty text when the system had no part in it.
  virtual std::string SystemText() const { return {}; }

 protected:
  Failure(FailureType type, const std::string& message)
      : std::runtime_error(message), type_(type) {}

 private:
  FailureType type_;
};

}  // namespace quorvel
