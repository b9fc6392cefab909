#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// The input/output code for an operating-system failure (an errno value).
// ENOENT needs the path: a missing folder is code 3, a missing file code 2.
std::int32_t IoCodeForErrno(int error);
std::int32_t IoCodeForMissingPath(const std::string& path);

// Records the code of an operating-system failure, with the system's error
// number for its own words.
void RecordSystemFailure(int error);

}  // namespace quorvel
