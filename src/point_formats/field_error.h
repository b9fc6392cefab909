#pragma once

#include <string>

#include "number_text/failure.h"

namespace quorvel {

// A field of a CSV or xyz point file that its rules refuse, or a header that
// names no column for a coordinate: the message says what was wrong.
class FieldError : public Failure {
 public:
  explicit FieldError(const std::string& message) : Failure(FailureType::Field, message) {}
};

}  // namespace quorvel
